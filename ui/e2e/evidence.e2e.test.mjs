// What the interviewer can rely on, in Chromium against tavrel-devhost and
// a real tavrel-cloud: the lists where the eye goes at the window's two
// usual sizes, the word when the candidate's page stops sending, and a
// report of the session, read back from the PDF, that outlives it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { useStage } from './harness.mjs';
import { acceptMessageBoxes, createSession, invitationIn, joinSession, signedInUser } from './journeys.mjs';

const CLUELY = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const EXPIRED_ERROR = 'This session has expired and can be deleted from the dashboard.';
const SCREENSHOTS = process.env.TAVREL_E2E_SCREENSHOTS ?? join(tmpdir(), 'tavrel-e2e-screenshots');

const stage = useStage();

// The side panel's list of applications: the first list every session has.
const applicationsList = (page) => page.getByRole('heading', { name: /^Applications \(\d+\)/ });
const embedPlaceholder = (page) => page.getByRole('heading', { name: 'No Content Embedded' });

async function top(locator) {
  const box = await locator.boundingBox();
  assert.ok(box, 'the element is drawn');
  return box.y;
}

test('the lists at 800x600 and 1280x800, the stalled candidate, and the report of the ended session', async (t) => {
  if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
  mkdirSync(SCREENSHOTS, { recursive: true });
  const interviewerContext = await stage.chromium.newContext();
  const candidateContext = await stage.chromium.newContext();
  const interviewer = await interviewerContext.newPage();
  const candidate = await candidateContext.newPage();
  acceptMessageBoxes(interviewer);
  acceptMessageBoxes(candidate);

  // 1. A session with a candidate in it, and a tool the monitor flags.
  await signedInUser(interviewerContext, interviewer, stage.devhost.url, stage.cloud, 'Iris Interviewer', 'iris@example.test');
  const sessionId = await createSession(interviewer, stage.devhost.url, 'cody@example.test');
  const invitation = invitationIn(join(stage.cloud.dataDir, 'outbox'), 'cody@example.test');
  await signedInUser(candidateContext, candidate, stage.devhost.url, stage.cloud, 'Cody Candidate', 'cody@example.test');
  await joinSession(candidate, interviewer, stage.devhost.url, invitation);
  for (const page of [interviewer, candidate]) await page.getByRole('button', { name: 'Skip for Now' }).click();
  const cluelyPid = stage.plant(CLUELY);
  const flagged = interviewer.locator('section', { has: interviewer.getByRole('heading', { name: 'Suspicious Processes' }) });
  await flagged
    .locator('li')
    .filter({ hasText: 'Cluely' })
    .filter({ hasText: `PID: ${cluelyPid}` })
    .waitFor();
  const chip = interviewer.getByText('Monitoring: cody@example.test').locator('..');
  await chip.getByText('Live', { exact: true }).waitFor();

  // 2. At 1280x800 the lists are on screen as the page opens; at 800x600
  // they come before the embedded content.
  await interviewer.setViewportSize({ width: 1280, height: 800 });
  await interviewer.evaluate(() => window.scrollTo(0, 0));
  await interviewer.screenshot({ path: join(SCREENSHOTS, 'monitor-1280x800.png') });
  assert.ok((await top(applicationsList(interviewer))) < 800, 'the lists start inside the first screen');
  const wide = { side: await applicationsList(interviewer).boundingBox(), embed: await embedPlaceholder(interviewer).boundingBox() };
  assert.ok(wide.side.x > wide.embed.x, 'the side column sits right of the main column');

  await interviewer.setViewportSize({ width: 800, height: 600 });
  await interviewer.evaluate(() => window.scrollTo(0, 0));
  await interviewer.screenshot({ path: join(SCREENSHOTS, 'monitor-800x600.png') });
  assert.ok((await top(applicationsList(interviewer))) < (await top(embedPlaceholder(interviewer))), 'the lists come first');
  assert.ok((await top(flagged)) < 600, 'the flagged list starts inside the first screen');
  await interviewer.setViewportSize({ width: 1280, height: 800 });

  // 3. The candidate's page closes: within 20 s the interviewer is told.
  await candidate.close();
  await chip.getByText(/^No update for \d+ s$/).waitFor({ timeout: 20_000 });
  const alert = interviewer.getByRole('alert').filter({ hasText: /^cody@example\.test: processes last arrived \d+ s ago/ });
  await alert.waitFor({ timeout: 20_000 });

  // 4. The report lists the flagged tool with its pid.
  await interviewer.getByRole('button', { name: 'Report' }).click();
  const saved = interviewer.getByRole('dialog', { name: 'Report saved' });
  const path = (await saved.locator('code').textContent()).trim();
  assert.equal(path, join(stage.devhost.reports, `report_${sessionId}.pdf`));
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', path, '-'], { encoding: 'utf8' });
  assert.match(text, /Session report: Backend Pairing/);
  assert.match(text, /Candidate: cody@example\.test/);
  // A long line wraps, where depends on the pid's length, so the words may stand on two rows.
  assert.match(text, new RegExp(`Cluely: PID ${cluelyPid}, first\\s+detected\\s+\\d{4}-\\d\\d-\\d\\d`));
  await saved.getByRole('button', { name: 'Close' }).click();

  // 5. Ended, the session still counts what was seen and opens read only.
  await interviewer.getByRole('button', { name: 'End Session' }).click();
  await interviewer.waitForURL(`${stage.devhost.url}dashboard`);
  const card = interviewer.getByRole('article', { name: 'Backend Pairing' });
  await card.getByText('1 suspicious').waitFor();
  const [, processes] = (await card.getByText(/^\d+ processes$/).textContent()).match(/^(\d+)/);
  assert.ok(Number(processes) > 0, `${processes} processes`);
  await card.getByRole('button', { name: 'View' }).click();
  await interviewer.getByText(EXPIRED_ERROR, { exact: true }).waitFor();
  await flagged
    .locator('li')
    .filter({ hasText: `PID: ${cluelyPid}` })
    .waitFor();
  assert.equal(await interviewer.getByText('Session Error').count(), 0);
  assert.equal(await interviewer.getByText(/^No update for/).count(), 0);
  await interviewer.getByRole('button', { name: 'Report' }).waitFor();

  await interviewerContext.close();
  await candidateContext.close();
});
