// A video session on the deployment's own rooms: a real tavrel-cloud with
// the janus provider before a real Janus, an interviewer and two candidates
// in browser contexts of their own, each with a fake camera and microphone.
// Every call frame shows the other two playing; a candidate who leaves is
// gone from the others' calls, and back by name (and voice) when they
// return without a camera (and microphone); ending the session closes the
// room.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { API_KEY } from '../testing/cloud-process.mjs';
import { janusInstalled } from './janus.mjs';
import { callOf, PLAYING_WITHIN_MS, showsPlaying, useOwnRoomsStage } from './own-rooms.mjs';
import { acceptMessageBoxes, createVideoSession, invitationIn, joinVideoSession, messageBox, signedInUser } from './journeys.mjs';

const ANN = 'ann@example.test';
const BOB = 'bob@example.test';
const SESSION_EXPIRED = 'Session Expired\nThe monitoring session has expired and will auto-delete in 24 hours.';
const NAMES = { ian: 'Ian Interviewer', ann: 'Ann Candidate', bob: 'Bob Candidate' };
// Three browsers and a media server: about a minute here, several on a
// machine busy with builds. Past this the journey fails rather than runs on.
const JOURNEY_LIMIT_MS = 6 * 60_000;

const stage = useOwnRoomsStage();

// What /enter answers the signed-in user of `page` for the room.
async function enterAs(page, roomUrl, email) {
  return page.evaluate(
    async ({ roomUrl, email, apiKey }) => {
      const origin = new URL(roomUrl).origin;
      const signIn = await fetch(`${origin}/v1/accounts:signInWithPassword?key=${apiKey}`, {
        method: 'POST',
        body: JSON.stringify({ email, password: 'secret1', returnSecureToken: true }),
      }).then((reply) => reply.json());
      const reply = await fetch(`${roomUrl}/enter`, { method: 'POST', headers: { Authorization: `Bearer ${signIn.idToken}` }, body: '{}' });
      return { status: reply.status, body: await reply.json().catch(() => null) };
    },
    { roomUrl, email, apiKey: API_KEY },
  );
}

// Waits until the call shows `name` without a picture and no spinner: a
// tile with their name, and their sound when `heard`.
async function showsWithoutPicture(call, name, heard) {
  await call.waitForFunction(
    ({ name, heard }) => {
      const tile = [...document.querySelectorAll('[data-testid="remote-tile"]')].find((each) => each.dataset.participant === name);
      if (!tile?.querySelector('[data-testid="no-picture"]')) return false;
      const stream = tile.querySelector('video').srcObject;
      return heard ? stream?.getAudioTracks().length === 1 && stream.getVideoTracks().length === 0 : stream === null;
    },
    { name, heard },
    { timeout: PLAYING_WITHIN_MS },
  );
}

// Pages of `context` opened from now on find no device of `kinds` ('audio', 'video').
function withoutDevices(context, kinds) {
  return context.addInitScript((kinds) => {
    const devices = window.navigator.mediaDevices;
    if (!devices) return;
    const open = devices.getUserMedia.bind(devices);
    devices.getUserMedia = (constraints) =>
      kinds.some((kind) => constraints?.[kind]) ? Promise.reject(new window.DOMException('Requested device not found', 'NotFoundError')) : open(constraints);
  }, kinds);
}

// Where the journey is, on the test's error stream as it goes: its result
// is reported only at its end.
const started = Date.now();
const step = (what) => console.error(`video rooms, ${((Date.now() - started) / 1000).toFixed(0)} s: ${what}`);

test(
  'three in a room: each sees the other two playing, a leaver goes and returns without camera or microphone, the end closes the room',
  { timeout: JOURNEY_LIMIT_MS },
  async (t) => {
    if (!janusInstalled()) return t.skip('Janus is not installed (apt-get install janus; scripts/setup.sh installs it)');
    if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
    const contexts = await Promise.all([0, 1, 2].map(() => stage.chromium.newContext()));
    const [ian, ann, bob] = await Promise.all(contexts.map((context) => context.newPage()));
    for (const page of [ian, ann, bob]) acceptMessageBoxes(page);

    step('signing up the interviewer, making the session');
    await signedInUser(contexts[0], ian, stage.devhost.url, stage.cloud, NAMES.ian, 'ian@example.test');
    const sessionId = await createVideoSession(ian, stage.devhost.url, [ANN, BOB]);
    // The invitations are read before the candidates sign up: each sign-up
    // sends its own verification message, newer than the invitation.
    await ian.getByText('Waiting for Candidate').waitFor();
    const outbox = join(stage.cloud.dataDir, 'outbox');
    const invitations = { ann: invitationIn(outbox, ANN), bob: invitationIn(outbox, BOB) };

    step('signing up the candidates, joining');
    await signedInUser(contexts[1], ann, stage.devhost.url, stage.cloud, NAMES.ann, ANN);
    await signedInUser(contexts[2], bob, stage.devhost.url, stage.cloud, NAMES.bob, BOB);
    await joinVideoSession(ann, stage.devhost.url, invitations.ann);
    await joinVideoSession(bob, stage.devhost.url, invitations.bob);
    await ian.waitForURL(`${stage.devhost.url}video-session-monitor/${sessionId}`);

    step('1. each call frame shows the other two, playing');
    const calls = { ian: await callOf(ian), ann: await callOf(ann), bob: await callOf(bob) };
    const roomUrl = calls.ian.url();
    assert.match(roomUrl, /^https:\/\/127\.0\.0\.1\/rooms\/[^/#]+$/, 'the room page, with no join token left in its address');
    for (const [who, call] of Object.entries(calls)) {
      await showsPlaying(
        call,
        Object.entries(NAMES)
          .filter(([other]) => other !== who)
          .map(([, name]) => name),
      );
      assert.equal(await call.getByTestId('own-tile').getAttribute('data-participant'), NAMES[who]);
      assert.equal(
        await call
          .getByTestId('own-tile')
          .locator('video')
          .evaluate((video) => video.muted),
        true,
      );
    }

    step("2. Bob leaves: his tile goes from the others' calls");
    await calls.bob.getByRole('button', { name: 'Leave' }).click();
    await calls.bob.getByText('You left the call.').waitFor();
    for (const who of ['ian', 'ann']) await showsPlaying(calls[who], [who === 'ian' ? NAMES.ann : NAMES.ian]);

    step('3. Bob comes back without a camera: the others see his name and hear him; then without any device: his name');
    await withoutDevices(contexts[2], ['video']);
    await calls.bob.getByRole('button', { name: 'Join again' }).click();
    await showsPlaying(calls.bob, [NAMES.ian, NAMES.ann]);
    assert.equal(await calls.bob.getByRole('button', { name: 'No camera' }).isDisabled(), true);
    for (const who of ['ian', 'ann']) await showsWithoutPicture(calls[who], NAMES.bob, true);
    await calls.bob.getByRole('button', { name: 'Leave' }).click();
    for (const who of ['ian', 'ann']) await showsPlaying(calls[who], [who === 'ian' ? NAMES.ann : NAMES.ian]);
    await withoutDevices(contexts[2], ['audio']);
    await calls.bob.getByRole('button', { name: 'Join again' }).click();
    await calls.bob.getByRole('button', { name: 'No microphone' }).waitFor();
    for (const who of ['ian', 'ann']) await showsWithoutPicture(calls[who], NAMES.bob, false);

    step('4. the interviewer ends the session: the room is closed, and no one enters it again');
    const entered = await enterAs(ian, roomUrl, 'ian@example.test');
    assert.equal(entered.status, 200);
    assert.equal(await stage.janus.roomExists(entered.body.room), true);
    await Promise.all([messageBox(ian, SESSION_EXPIRED), ian.getByRole('button', { name: 'End', exact: true }).click()]);
    await ann.getByText('Session Error').waitFor();
    // The cloud removes the room beside the commit that ended the session, not within it.
    for (let attempt = 0; (await stage.janus.roomExists(entered.body.room)) && attempt < 40; attempt += 1)
      await new Promise((resolve) => setTimeout(resolve, 250));
    assert.equal(await stage.janus.roomExists(entered.body.room), false);
    assert.equal((await enterAs(ian, roomUrl, 'ian@example.test')).status, 404);

    for (const context of contexts) await context.close();
    step('done');
  },
);
