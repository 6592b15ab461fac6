// Integrity signals in Chromium, end to end: the candidate's tavrel-devhost
// watches an X display of this journey's own (Xvfb) where the tree's
// stand-in overlay (clock-applet, TAVREL_OVERLAY_WINDOW) opens real windows;
// the interviewer's monitor names the program behind the overlay, keeps it
// in the history once it closes, and the evidence report lists it. The cloud
// runs on a free port behind a proxy for the address the interface expects,
// so the journey needs no privileged port.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { CloudProcess } from '../testing/cloud-process.mjs';
import { launchBrowser, startDevhost } from './harness.mjs';
import { acceptMessageBoxes, createSession, joinSession, signedInUser } from './journeys.mjs';
import { startLoopbackProxy } from './loopback-proxy.mjs';

const OVERLAY_WINDOW = resolve(process.env.TAVREL_OVERLAY_WINDOW ?? '../build/app/clock-applet');
const stage = {};
const started = [];

// An X server on a display it picks itself, named in DISPLAY for the devhost.
async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  started.push(child);
  const display = await new Promise((done, fail) => {
    let out = '';
    child.stdio[3].on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) done(out.trim());
    });
    child.once('exit', (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
  process.env.DISPLAY = `:${display}`;
}

// One window of clock-applet with `flags`; resolves with its process once mapped.
async function openWindow(flags) {
  const child = spawn(OVERLAY_WINDOW, flags, { stdio: ['ignore', 'pipe', 'ignore'] });
  started.push(child);
  await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => String(chunk).startsWith('mapped') && done());
    child.once('exit', (code) => fail(new Error(`clock-applet exited with ${code}`)));
  });
  return child;
}

before(async () => {
  await startXvfb();
  stage.cloud = new CloudProcess({ tls: 'self-signed' });
  await stage.cloud.start();
  stage.proxy = await startLoopbackProxy((port) => (port === 443 ? stage.cloud.port : port));
  stage.devhost = await startDevhost();
  stage.chromium = await launchBrowser([`--proxy-server=http://127.0.0.1:${stage.proxy.port}`, '--proxy-bypass-list=<-loopback>']);
});

after(async () => {
  for (const child of started.reverse()) child.kill('SIGKILL');
  await stage.chromium?.close();
  await stage.devhost?.stop();
  await stage.proxy?.close();
  await stage.cloud?.dispose();
});

test('a hidden overlay is named to the interviewer, kept once it closes and listed in the report; ordinary windows raise nothing', async () => {
  const interviewerContext = await stage.chromium.newContext();
  const candidateContext = await stage.chromium.newContext();
  const interviewer = await interviewerContext.newPage();
  const candidate = await candidateContext.newPage();
  acceptMessageBoxes(interviewer);
  acceptMessageBoxes(candidate);

  // Ordinary windows first: a terminal-sized one and a maximised editor.
  await openWindow(['--title', 'Terminal', '--geometry', '640x400+0+0']);
  await openWindow(['--title', 'notes.txt - Editor', '--geometry', '1280x800+0+0']);

  await signedInUser(interviewerContext, interviewer, stage.devhost.url, stage.cloud, 'Iris Interviewer', 'iris@example.test');
  // The invitation goes out from the native side, which this journey points
  // at no cloud: the interviewer passes the id and password on by hand.
  await interviewer.goto(`${stage.devhost.url}create-session`);
  await interviewer.getByPlaceholder('Enter a secure password').fill('pairing-secret');
  const sessionId = await createSession(interviewer, stage.devhost.url, 'cody@example.test', { keepPage: true });
  const invitation = { sessionId, password: 'pairing-secret' };
  await signedInUser(candidateContext, candidate, stage.devhost.url, stage.cloud, 'Cody Candidate', 'cody@example.test');
  await joinSession(candidate, interviewer, stage.devhost.url, invitation);
  for (const page of [interviewer, candidate]) await page.getByRole('button', { name: 'Skip for Now' }).click();

  const section = (page) => page.locator('section', { has: page.getByRole('heading', { name: 'Integrity signals' }) });
  const overlays = (page) => section(page).getByRole('listitem', { name: 'Hidden overlay' });
  // The lists have arrived; the ordinary windows raised no overlay.
  await interviewer.getByRole('heading', { name: /^System \(\d+\)/ }).waitFor();
  await section(interviewer).waitFor();
  await candidate.waitForTimeout(2000);
  assert.equal(await overlays(interviewer).count(), 0);

  // The overlay maps; the interviewer reads which program it is.
  const overlay = await openWindow(['--above', '--click-through', '--argb', '--skip-taskbar', '--title', '']);
  const mappedAt = Date.now();
  const row = overlays(interviewer)
    .filter({ hasText: 'clock-applet' })
    .filter({ hasText: `PID: ${overlay.pid}` });
  await row.waitFor();
  console.log(`# the interviewer saw the overlay ${Date.now() - mappedAt} ms after it mapped`);
  assert.match(await row.textContent(), /click-through/);
  assert.equal(await row.getByText('ALERT', { exact: true }).count(), 1);
  // The candidate sees what is shared.
  await overlays(candidate).filter({ hasText: 'clock-applet' }).waitFor();
  assert.equal(await overlays(interviewer).count(), 1);

  // It closes: the live signal goes, the history keeps it.
  overlay.kill('SIGKILL');
  await row.filter({ hasText: 'earlier, not now' }).waitFor();

  // The evidence report lists it.
  await interviewer.getByRole('button', { name: 'Report' }).click();
  const saved = interviewer.getByRole('dialog', { name: 'Report saved' });
  const path = (await saved.locator('code').textContent()).trim();
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', path, '-'], { encoding: 'utf8' });
  assert.match(text, new RegExp(`alert: Hidden overlay \\(clock-applet,\\s+PID\\s+${overlay.pid}\\)`));
  await saved.getByRole('button', { name: 'Close' }).click();

  await interviewerContext.close();
  await candidateContext.close();
});
