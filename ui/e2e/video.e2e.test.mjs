// A video session between an interviewer and two candidates, each in a
// browser context of their own, against tavrel-devhost and a real local
// tavrel-cloud whose video provider is a small stand-in for the provider's
// REST API: the invitations, both joins, the waiting room, the monitor with
// its flagged tool, shared content, Ask AI, the report and the end.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startFakeDaily, ROOM_PREFIX } from './fake-daily.mjs';
import { useStage } from './harness.mjs';
import { acceptMessageBoxes, invitationIn, messageBox, signedInUser, storedSession } from './journeys.mjs';

const CLUELY = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const PAD = 'https://pad.example.test/room/7';
const SESSION_EXPIRED = 'Session Expired\nThe monitoring session has expired and will auto-delete in 24 hours.';
const ANN = 'ann@example.test';
const BOB = 'bob@example.test';
const SCREENSHOTS = process.env.TAVREL_E2E_SCREENSHOTS ?? join(tmpdir(), 'tavrel-e2e-screenshots');

let daily;
const stage = useStage({
  cloudArgs: async () => {
    daily = await startFakeDaily();
    return ['--video-provider', 'daily', '--daily-api-key', 'x', '--daily-api-base', daily.origin];
  },
});
after(() => daily?.stop());

// Offline stand-ins for the shared pad and for the provider's call page.
async function browserContext() {
  const context = await stage.chromium.newContext();
  await context.route(`${new URL(PAD).origin}/**`, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Pad</title><p>Shared pad</p>' }),
  );
  await context.route(`${ROOM_PREFIX}**`, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Call</title><p>Call page</p>' }));
  return context;
}

async function top(locator) {
  const box = await locator.boundingBox();
  assert.ok(box, 'the element is drawn');
  return box;
}

async function joinVideoSession(page, invitation) {
  await page.goto(`${stage.devhost.url}video-join`);
  await page.getByPlaceholder('Enter video session ID').fill(invitation.sessionId);
  await page.getByPlaceholder('Enter session password').fill(invitation.password);
  await page.getByRole('button', { name: 'Join Video Session' }).click();
  await page.waitForURL(`${stage.devhost.url}video-session-monitor/${invitation.sessionId}`);
}

test('create for two, both join, watch, share, ask, export, end from a candidate', async (t) => {
  if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
  const contexts = await Promise.all([browserContext(), browserContext(), browserContext()]);
  const [interviewer, ann, bob] = await Promise.all(contexts.map((context) => context.newPage()));
  const interviewerBoxes = acceptMessageBoxes(interviewer);
  acceptMessageBoxes(ann);
  acceptMessageBoxes(bob);

  // 1. The interviewer creates the session for two; each gets an invitation.
  await signedInUser(contexts[0], interviewer, stage.devhost.url, stage.cloud, 'Ian Interviewer', 'ian@example.test');
  await interviewer.goto(`${stage.devhost.url}create-video-session`);
  await interviewer.getByPlaceholder('e.g., Frontend Developer Video Interview').fill('Video Pairing');
  const email = interviewer.getByPlaceholder('candidate@example.com');
  await email.fill(' Ann@Example.test ');
  await email.press('Enter');
  await email.fill(BOB);
  await interviewer.getByRole('button', { name: 'Add', exact: true }).click();
  await interviewer.getByRole('button', { name: 'Create Video Session' }).click();
  await interviewer.waitForURL(/\/video-session-waiting\/[A-Za-z0-9]{12}$/);
  const sessionId = interviewer.url().split('/').at(-1);
  assert.ok(interviewerBoxes.includes('Session Created\nInvites sent to all candidates.'), interviewerBoxes.join(' | '));
  await interviewer.getByText('Waiting for Candidate').waitFor();
  const outbox = join(stage.cloud.dataDir, 'outbox');
  const invitations = [invitationIn(outbox, ANN), invitationIn(outbox, BOB)];
  assert.deepEqual(
    invitations.map((invitation) => invitation.sessionId),
    [sessionId, sessionId],
  );
  assert.equal(daily.rooms.length, 1);
  const created = await storedSession(interviewer, stage.cloud.origin, 'ian@example.test', sessionId);
  assert.equal(created.videoUrl, `${ROOM_PREFIX}${daily.rooms[0]}`);
  assert.equal(created.roomId, daily.rooms[0]);
  assert.deepEqual(created.expectedCandidateEmails, [ANN, BOB]);

  // 2. Both candidates join; the waiting room opens the monitor by itself.
  await signedInUser(contexts[1], ann, stage.devhost.url, stage.cloud, 'Ann Candidate', ANN);
  await signedInUser(contexts[2], bob, stage.devhost.url, stage.cloud, 'Bob Candidate', BOB);
  await joinVideoSession(ann, invitations[0]);
  await joinVideoSession(bob, invitations[1]);
  await interviewer.waitForURL(`${stage.devhost.url}video-session-monitor/${sessionId}`);
  for (const page of [interviewer, ann, bob]) {
    await page.getByRole('heading', { name: 'Video Interview Session' }).waitFor();
    await page.getByText('2 / 2 joined').waitFor();
  }
  await interviewer.getByRole('button', { name: ANN }).click();
  const options = interviewer.getByRole('option');
  // Each entry: the address, "Online", then whether its updates still arrive.
  const entries = (await options.allTextContents()).map((text) => text.replace(/(Live|No update for \d+ s)$/, ''));
  assert.deepEqual(entries, [`${ANN}Online`, `${BOB}Online`]);
  await options.first().click();

  // 3. A tool started on the candidate's machine is flagged for the interviewer.
  const cluelyPid = stage.plant(CLUELY);
  const flagged = interviewer.locator('section', { has: interviewer.getByRole('heading', { name: 'Suspicious Activity' }) }).locator('li');
  await flagged
    .filter({ hasText: 'Cluely' })
    .filter({ hasText: `PID: ${cluelyPid}` })
    .getByText('ALERT')
    .waitFor();
  await interviewer.getByText(/^Suspicious activity detected: \d+ flagged processes across all candidates$/).waitFor();

  // At 1280x800 the lists are on screen as the page opens, beside the call;
  // at 800x600 the call comes first, so nobody scrolls past every list to
  // see the other side.
  mkdirSync(SCREENSHOTS, { recursive: true });
  const applications = interviewer.getByRole('heading', { name: /^Applications \(\d+\)/ });
  const call = interviewer.getByRole('heading', { name: 'Video Interview', exact: true });
  await interviewer.setViewportSize({ width: 1280, height: 800 });
  await interviewer.evaluate(() => window.scrollTo(0, 0));
  await interviewer.screenshot({ path: join(SCREENSHOTS, 'video-monitor-1280x800.png') });
  const wide = { lists: await top(applications), call: await top(call) };
  assert.ok(wide.lists.y < 800, 'the lists start inside the first screen');
  assert.ok(wide.lists.x > wide.call.x, 'the side column sits right of the call');
  await interviewer.setViewportSize({ width: 800, height: 600 });
  await interviewer.evaluate(() => window.scrollTo(0, 0));
  await interviewer.screenshot({ path: join(SCREENSHOTS, 'video-monitor-800x600.png') });
  assert.ok((await top(call)).y < (await top(applications)).y, 'the call comes first');
  await interviewer.setViewportSize({ width: 1280, height: 800 });

  // 4. Content one candidate embeds shows on every page; the other removes it everywhere.
  await ann.getByRole('button', { name: 'Embed', exact: true }).click();
  const dialog = ann.getByRole('dialog', { name: 'Embed Content' });
  await dialog.getByLabel('Content Title (Optional)').fill('Pad');
  await dialog.getByLabel('URL to Embed').fill(PAD.replace('https://', ''));
  await dialog.getByRole('button', { name: 'Embed Content' }).click();
  for (const page of [interviewer, ann, bob]) {
    await page.getByText('Embedded: Pad', { exact: true }).waitFor();
    await page.frameLocator('iframe[title="Pad"]').getByText('Shared pad').waitFor();
  }
  await bob.getByRole('button', { name: 'Remove embedded content' }).click();
  for (const page of [interviewer, ann, bob]) await page.getByText('Embedded: Pad', { exact: true }).waitFor({ state: 'detached' });

  // 5. Ask AI: an entry holds what its asker may see, so it is listed for
  // its asker and the interviewer only; the other candidates never get it.
  for (const page of [interviewer, ann, bob]) await page.getByRole('button', { name: 'Ask AI' }).click();
  await interviewer.getByPlaceholder('Ask a question...').fill('Who is flagged?');
  await interviewer.getByRole('button', { name: 'Ask', exact: true }).click();
  await interviewer.getByText('Who is flagged?', { exact: true }).waitFor();
  assert.equal(await interviewer.getByPlaceholder('Ask a question...').inputValue(), '');
  await ann.getByPlaceholder('Ask a question...').fill('Am I flagged?');
  await ann.getByRole('button', { name: 'Ask', exact: true }).click();
  for (const page of [interviewer, ann]) await page.getByText('Am I flagged?', { exact: true }).waitFor();
  assert.equal(await ann.getByText('Who is flagged?', { exact: true }).count(), 0);
  for (const question of ['Who is flagged?', 'Am I flagged?']) assert.equal(await bob.getByText(question, { exact: true }).count(), 0);

  // 6. The report is written where the devhost runs and named in a message box.
  const fileName = `qna_${sessionId}.pdf`;
  await Promise.all([messageBox(interviewer, `PDF saved at: ${fileName}`), interviewer.getByRole('button', { name: 'Export Q&A PDF' }).click()]);
  const report = readFileSync(join(stage.devhost.reports, fileName));
  assert.equal(report.subarray(0, 5).toString(), '%PDF-');

  // 7. A candidate ends the session; it is over for everyone.
  await Promise.all([messageBox(ann, SESSION_EXPIRED), ann.getByRole('button', { name: 'End', exact: true }).click()]);
  await ann.waitForURL(`${stage.devhost.url}dashboard`);
  // The owner keeps the ended session's last lists and its Report, as the
  // live monitor does; the other candidate gets the error.
  await interviewer.getByText('This session has expired and can be deleted from the dashboard.').waitFor();
  await bob.getByText('Session Error').waitFor();
  const ended = await storedSession(interviewer, stage.cloud.origin, 'ian@example.test', sessionId);
  assert.equal(ended.status, 'expired');

  for (const context of contexts) await context.close();
});
