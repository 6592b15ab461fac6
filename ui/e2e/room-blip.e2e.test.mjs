// A video call on the cloud's own rooms while the cloud restarts: Janus
// keeps running, and both people are in the call again, seeing each other,
// without a click once the cloud is back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { janusInstalled } from './janus.mjs';
import { callOf, showsPlaying, useOwnRoomsStage } from './own-rooms.mjs';
import { acceptMessageBoxes, joinVideoSession, signedInUser } from './journeys.mjs';

// A rejoined page's old Janus session lapses by itself (60 s without a
// keep-alive), so its name may stand twice for that long.
const BACK_WITHIN_MS = 100_000;

const stage = useOwnRoomsStage({ browserOnly: true });

test('two in a call ride out a 20 s cloud restart without a click', { timeout: 5 * 60_000 }, async (t) => {
  if (!janusInstalled()) return t.skip('Janus is not installed');
  const contexts = await Promise.all([0, 1].map(() => stage.chromium.newContext()));
  const [ian, ann] = await Promise.all(contexts.map((context) => context.newPage()));
  for (const page of [ian, ann]) acceptMessageBoxes(page);

  await signedInUser(contexts[0], ian, stage.devhost.url, stage.cloud, 'Ian Interviewer', 'ian@example.test');
  await ian.goto(`${stage.devhost.url}create-video-session`);
  await ian.getByPlaceholder('e.g., Frontend Developer Video Interview').fill('Video Pairing');
  await ian.getByPlaceholder('candidate@example.com').fill('ann@example.test');
  await ian.getByRole('button', { name: 'Add', exact: true }).click();
  await ian.getByLabel('Session Password').fill('pairing1');
  await ian.getByRole('button', { name: 'Create Video Session' }).click();
  await ian.waitForURL(/\/video-session-waiting\/[A-Za-z0-9]{12}$/);
  const sessionId = ian.url().split('/').at(-1);

  await signedInUser(contexts[1], ann, stage.devhost.url, stage.cloud, 'Ann Candidate', 'ann@example.test');
  await joinVideoSession(ann, stage.devhost.url, { sessionId, password: 'pairing1' });
  await ian.waitForURL(`${stage.devhost.url}video-session-monitor/${sessionId}`);
  const calls = { ian: await callOf(ian), ann: await callOf(ann) };
  await showsPlaying(calls.ian, ['Ann Candidate']);
  await showsPlaying(calls.ann, ['Ian Interviewer']);

  await stage.cloud.stop();
  await new Promise((resolve) => setTimeout(resolve, 20_000));
  await stage.cloud.start();

  // In the call again: no page still joining again, each seeing the other.
  for (const call of Object.values(calls)) await call.getByText(/^The connection to the call was lost/).waitFor({ state: 'detached', timeout: BACK_WITHIN_MS });
  await showsPlaying(calls.ian, ['Ann Candidate'], BACK_WITHIN_MS);
  await showsPlaying(calls.ann, ['Ian Interviewer'], BACK_WITHIN_MS);
  for (const call of Object.values(calls)) assert.equal(await call.getByRole('button', { name: 'Join again' }).count(), 0);
  for (const context of contexts) await context.close();
});
