// The stage and the looks of a call on the deployment's own rooms: a real
// Janus behind the cloud's janus provider, browsers with a fake camera and
// microphone, and the call frame as each monitor holds it.
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { useStage } from './harness.mjs';
import { janusInstalled, startJanus } from './janus.mjs';

const ROOM_PAGE = process.env.TAVREL_ROOM_PAGE ?? fileURLToPath(new URL('../dist-room', import.meta.url));
// The time a call frame has to show the others playing.
export const PLAYING_WITHIN_MS = 15_000;

/** The stage of `useStage` (with its options) with Janus, when installed, as `stage.janus`. */
export function useOwnRoomsStage(options = {}) {
  // The cloud's arguments are asked for as the hooks are set up, before
  // the stage exists to hold Janus.
  let janus;
  const stage = useStage({
    ...options,
    cloudArgs: async () => {
      if (!janusInstalled()) return [];
      janus = await startJanus();
      return [
        '--video-provider',
        'janus',
        '--janus-url',
        janus.url,
        '--janus-api-secret-file',
        janus.apiSecretFile,
        '--janus-admin-key-file',
        janus.adminKeyFile,
        '--room-page-dir',
        ROOM_PAGE,
      ];
    },
    browserArgs: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required'],
  });
  Object.defineProperty(stage, 'janus', { get: () => janus });
  after(() => janus?.stop());
  return stage;
}

// The call frame of `page`: the room page in the monitor's iframe, once
// it is there (the element comes first, its address a moment later).
export async function callOf(page) {
  const frame = page.locator('iframe[title="Video call"]');
  await frame.waitFor();
  const call = await (await frame.elementHandle()).contentFrame();
  await call.waitForURL(/^https:\/\/127\.0\.0\.1\/rooms\//);
  return call;
}

// Waits until the call shows exactly `names` as remote tiles, each playing.
export async function showsPlaying(call, names, timeout = PLAYING_WITHIN_MS) {
  await call.waitForFunction(
    (expected) => {
      const tiles = [...document.querySelectorAll('[data-testid="remote-tile"]')];
      const shown = tiles.map((tile) => tile.dataset.participant).sort();
      return JSON.stringify(shown) === JSON.stringify(expected) && tiles.every((tile) => tile.querySelector('video').videoWidth > 0);
    },
    [...names].sort(),
    { timeout },
  );
}
