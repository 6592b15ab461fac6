#!/usr/bin/env node
// Three participants in one of the cloud's own rooms on this machine, each
// a Chromium page with a fake 640x480 camera: the time from joining (the
// room page opening) to the first frame of a remote participant drawn, and
// Janus's CPU and memory per participant while the three are in the call.
//
//   TAVREL_TLS_DIR=… TAVREL_ROOM_PAGE=build/room-dist TAVREL_DEVHOST=build/app/tavrel-devhost \
//   TAVREL_CLOUD=build/server/tavrel-cloud node bench/video_rooms.mjs [trials]
//
// It binds port 443 for the cloud, as the journeys do (run it under
// `flock /tmp/tavrel-443.lock`). The session is made once through the
// interface; every trial then opens the room page in fresh pages through
// single-use join links, as the desktop's open-in-browser card does. It
// measures and prints; it judges nothing.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startCloud, startDevhost } from '../ui/e2e/harness.mjs';
import { API_KEY } from '../ui/testing/cloud-process.mjs';
import { startJanus } from '../ui/e2e/janus.mjs';
import { acceptMessageBoxes, createVideoSession, invitationIn, joinVideoSession, signedInUser } from '../ui/e2e/journeys.mjs';

const trials = Number(process.argv[2] ?? 10);
const ROOM_PAGE = process.env.TAVREL_ROOM_PAGE ?? fileURLToPath(new URL('../ui/dist-room', import.meta.url));
const PEOPLE = [
  ['Ian Interviewer', 'ian@example.test'],
  ['Ann Candidate', 'ann@example.test'],
  ['Bob Candidate', 'bob@example.test'],
];
const STEADY_SECONDS = 10;
// Entering a room and minting join links are each limited per client
// address (30 a minute), and all three participants come from this
// machine's: three of each per trial, so trials start at least 8 s apart.
const TRIAL_SPACING_MS = 8000;
// A page that shows no remote frame by then ends the run, saying what it shows.
const FIRST_FRAME_LIMIT_MS = 60_000;
const TICKS_PER_SECOND = 100;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// Janus's CPU time so far (seconds) and resident memory (KiB), from /proc.
function janusUsage(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const cpu = (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
  const rss = Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
  return { cpu, rss };
}

// A fresh single-use join link for the user of `page` (signed in on the cloud's origin).
function mintJoinLink(page, origin, email, roomUrl) {
  return page.evaluate(
    async ({ origin, email, roomUrl, apiKey }) => {
      const signIn = await fetch(`${origin}/v1/accounts:signInWithPassword?key=${apiKey}`, {
        method: 'POST',
        body: JSON.stringify({ email, password: 'secret1', returnSecureToken: true }),
      }).then((reply) => reply.json());
      const minted = await fetch(`${origin}/mintRoomJoinLink`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${signIn.idToken}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ roomUrl }),
      }).then((reply) => reply.json());
      return minted.url;
    },
    { origin, email, roomUrl, apiKey: API_KEY },
  );
}

// Milliseconds from the page's start to the first frame of any remote tile
// drawn, and that frame's size.
const FIRST_REMOTE_FRAME = () =>
  new Promise((resolve) => {
    const watched = new WeakSet();
    const watch = () => {
      for (const video of document.querySelectorAll('[data-testid="remote-tile"] video')) {
        if (watched.has(video)) continue;
        watched.add(video);
        video.requestVideoFrameCallback(() => resolve({ ms: performance.now(), width: video.videoWidth, height: video.videoHeight }));
      }
    };
    new MutationObserver(watch).observe(document, { childList: true, subtree: true });
    watch();
  });

async function firstRemoteFrame(room) {
  const errors = [];
  room.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  try {
    return await (await room.waitForFunction(() => window.__firstRemoteFrame, undefined, { timeout: FIRST_FRAME_LIMIT_MS })).jsonValue();
  } catch (error) {
    throw new Error(`no remote frame on ${room.url()} (${error.message}); the page shows: ${await room.locator('body').innerText()}; its errors: ${errors.join(' | ')}`);
  }
}

const janus = await startJanus();
const cloud = await startCloud(['--video-provider', 'janus', '--janus-url', janus.url, '--janus-api-secret-file', janus.apiSecretFile, '--janus-admin-key-file', janus.adminKeyFile, '--room-page-dir', ROOM_PAGE]);
const devhost = await startDevhost();
const chromium = await launchBrowser(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required']);
try {
  // The session, once: the interviewer makes it for the two, who join.
  const contexts = await Promise.all(PEOPLE.map(() => chromium.newContext()));
  const pages = await Promise.all(contexts.map((context) => context.newPage()));
  pages.forEach(acceptMessageBoxes);
  for (const [index, [name, email]] of PEOPLE.entries()) await signedInUser(contexts[index], pages[index], devhost.url, cloud, name, email);
  const sessionId = await createVideoSession(pages[0], devhost.url, [PEOPLE[1][1], PEOPLE[2][1]]);
  const outbox = join(cloud.dataDir, 'outbox');
  for (const index of [1, 2]) await joinVideoSession(pages[index], devhost.url, invitationIn(outbox, PEOPLE[index][1]));
  const roomUrl = await pages[0].locator('iframe[title="Video call"]').getAttribute('src');
  // The monitors' own calls would be three more participants.
  for (const page of pages) await page.goto('about:blank');
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const idle = janusUsage(janus.pid);

  const slowest = [];
  const all = [];
  let load = null;
  for (let trial = 0, trialStart = 0; trial < trials; trial += 1) {
    await new Promise((resolve) => setTimeout(resolve, trialStart + TRIAL_SPACING_MS - Date.now()));
    trialStart = Date.now();
    console.error(`trial ${trial + 1} of ${trials}`);
    const links = [];
    for (const [index, [, email]] of PEOPLE.entries()) {
      await pages[index].goto(`${cloud.origin}/healthz`);
      links.push(await mintJoinLink(pages[index], cloud.origin, email, roomUrl));
    }
    const rooms = await Promise.all(contexts.map((context) => context.newPage()));
    for (const room of rooms) await room.addInitScript(`(${FIRST_REMOTE_FRAME})().then((first) => (window.__firstRemoteFrame = first));`);
    await Promise.all(rooms.map((room, index) => room.goto(links[index])));
    const firsts = await Promise.all(rooms.map(firstRemoteFrame));
    slowest.push(Math.max(...firsts.map((first) => first.ms)));
    all.push(...firsts.map((first) => first.ms));
    if (trial === 0) {
      // Janus while the three are in the call, over a steady window.
      await Promise.all(rooms.map((room) => room.waitForFunction(() => document.querySelectorAll('[data-testid="remote-tile"] video').length === 2)));
      const start = janusUsage(janus.pid);
      await new Promise((resolve) => setTimeout(resolve, STEADY_SECONDS * 1000));
      const end = janusUsage(janus.pid);
      load = { cpu: (end.cpu - start.cpu) / STEADY_SECONDS, rss: end.rss, size: `${firsts[0].width}x${firsts[0].height}` };
    }
    // Leaving as a person does, so the next trial's room holds only the three.
    for (const room of rooms) {
      await room.getByRole('button', { name: 'Leave' }).click();
      await room.close();
    }
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  const people = PEOPLE.length;
  console.log(`trials: ${trials}, participants: ${people}, remote frame size: ${load.size}`);
  console.log(`join to first remote frame: median ${median(slowest).toFixed(0)} ms (slowest of the three per trial), median ${median(all).toFixed(0)} ms over all ${all.length} joins`);
  console.log(`janus CPU while ${people} are in the call: ${(load.cpu * 100).toFixed(1)} % of a core, ${((load.cpu * 100) / people).toFixed(1)} % per participant`);
  console.log(`janus memory: ${(idle.rss / 1024).toFixed(1)} MiB idle, ${(load.rss / 1024).toFixed(1)} MiB in the call, ${((load.rss - idle.rss) / 1024 / people).toFixed(1)} MiB per participant`);
} finally {
  await chromium.close();
  await devhost.stop();
  await cloud.stop();
  await janus.stop();
}
