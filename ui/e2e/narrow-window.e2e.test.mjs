// The pages at the desktop window's own size, 800×600, over a machine
// where one process has a long unbroken argument, as a browser's
// "--disable-features=…" list is.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { ROOM_PREFIX, startFakeDaily } from './fake-daily.mjs';
import { useStage } from './harness.mjs';
import { signedInUser } from './journeys.mjs';

let daily;
const stage = useStage({
  browserOnly: true,
  cloudArgs: async () => {
    daily = await startFakeDaily();
    return ['--video-provider', 'daily', '--daily-api-key', 'x', '--daily-api-base', daily.origin];
  },
});
after(() => daily?.stop());

const features = Array.from({ length: 40 }, (_, index) => `SomeBrowserFeature${index}`).join(',');
const LONG_ARGUMENT = `--disable-features=${features}`.slice(0, 434);
let longPid = '';

before(() => {
  assert.equal(LONG_ARGUMENT.length, 434);
  longPid = stage.plant(`/usr/lib/browser/browser --type=renderer ${LONG_ARGUMENT}`);
});

// How far the page reaches past the window's right edge, and whether the
// long process's badge is inside it.
async function overflow(page) {
  return page.evaluate(
    ({ pid }) => {
      const row = [...document.querySelectorAll('li')].find((item) => item.textContent.includes(`PID: ${pid}`));
      const badge = row?.lastElementChild?.getBoundingClientRect();
      return {
        beyond: document.documentElement.scrollWidth - window.innerWidth,
        badgeInside: badge !== undefined && badge.right <= window.innerWidth,
      };
    },
    { pid: longPid },
  );
}

test('System Monitor and System Analytics fit an 800 px window beside a 434-character argument', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await page.setViewportSize({ width: 800, height: 600 });
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Nora Narrow', 'nora@example.test');

  for (const [route, ready] of [
    ['monitor', /Auto-refreshing every 3 seconds$/],
    ['ai-session', /Auto-refresh: 3s$/],
  ]) {
    await page.goto(`${stage.devhost.url}${route}`);
    await page.getByText(ready).first().waitFor();
    await page.getByText(`PID: ${longPid}`).waitFor();
    assert.deepEqual(await overflow(page), { beyond: 0, badgeInside: true }, route);
  }

  // And inside the dashboard, whose side bar takes part of the width.
  await page.goto(stage.devhost.url);
  for (const view of ['Monitor System', 'System Analytics']) {
    await page.getByRole('button', { name: view }).click();
    await page.getByText(`PID: ${longPid}`).waitFor();
    assert.deepEqual(await overflow(page), { beyond: 0, badgeInside: true }, view);
  }
  await context.close();
});

test('a 5,000-character session name wraps in the waiting room and the monitor header', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await page.setViewportSize({ width: 800, height: 600 });
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Lena Long', 'lena@example.test');
  await page.goto(`${stage.devhost.url}create-session`);
  await page.getByPlaceholder('e.g., Frontend Developer Interview').fill('N'.repeat(5000));
  await page.getByPlaceholder('candidate@example.com').fill('cara@example.test');
  await page.getByRole('button', { name: 'Create Session' }).click();
  await page.waitForURL(/\/session-waiting\/[A-Za-z0-9]{12}$/);
  const sessionId = page.url().split('/').at(-1);
  await page.getByText('Waiting for Candidate').waitFor();
  assert.equal((await overflow(page)).beyond, 0, 'waiting room');

  await page.goto(`${stage.devhost.url}monitor/${sessionId}`);
  await page.getByText(/^Interactive session monitor • /).waitFor();
  assert.equal((await overflow(page)).beyond, 0, 'session monitor');
  await context.close();
});

test('the video call comes before the process lists, on the first screen', async () => {
  const context = await stage.chromium.newContext();
  await context.route(`${ROOM_PREFIX}**`, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Call</title><p>Call page</p>' }));
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await page.setViewportSize({ width: 800, height: 600 });
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Vera Video', 'vera@example.test');
  await page.goto(`${stage.devhost.url}create-video-session`);
  await page.getByPlaceholder('e.g., Frontend Developer Video Interview').fill('Video Pairing');
  await page.getByPlaceholder('candidate@example.com').fill('ann@example.test');
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await page.getByRole('button', { name: 'Create Video Session' }).click();
  await page.waitForURL(/\/video-session-waiting\/[A-Za-z0-9]{12}$/);
  await page.goto(`${stage.devhost.url}video-session-monitor/${page.url().split('/').at(-1)}`);

  const call = page.getByRole('heading', { name: 'Video Interview', exact: true });
  await call.waitFor();
  const callTop = (await call.boundingBox()).y;
  const listsTop = (await page.getByRole('heading', { name: /^System \(/ }).boundingBox()).y;
  assert.ok(callTop < listsTop, `call at ${callTop}, lists at ${listsTop}`);
  assert.ok(callTop < 600, `call at ${callTop}`);
  await context.close();
});
