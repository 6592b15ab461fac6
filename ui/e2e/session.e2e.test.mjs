// A monitored session between two people, each in a browser context of
// their own, against tavrel-devhost and a real local tavrel-cloud: the
// invitation from the outbox, the join, the waiting room, the live monitor
// over this machine's real process list, and both ways a session ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { useStage } from './harness.mjs';
import { acceptMessageBoxes, createSession, invitationIn, messageBox, signedInUser, storedSession, storedSessionWhen } from './journeys.mjs';

const CLUELY = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const PAIR_WHISPER = '/opt/pairing/bin/pair-whisper';
const PAD = 'https://pad.example.test/room/42';
const SESSION_EXPIRED = 'Session Expired\nThe monitoring session has expired and will auto-delete in 24 hours.';
const EXPIRED_ERROR = 'This session has expired and can be deleted from the dashboard.';

const stage = useStage();

// The rows of the side panel's "Suspicious Processes" card.
function flaggedRows(page) {
  return page.locator('section', { has: page.getByRole('heading', { name: 'Suspicious Processes' }) }).locator('li');
}

test('invite, join, wait, watch the flagged tools and the shared link, end from the candidate', async (t) => {
  if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
  const whisperPid = stage.plant(PAIR_WHISPER);
  const interviewerContext = await stage.chromium.newContext();
  const candidateContext = await stage.chromium.newContext();
  for (const context of [interviewerContext, candidateContext]) {
    await context.route(`${new URL(PAD).origin}/**`, (route) =>
      route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Pad</title><p>Shared pad</p>' }),
    );
  }
  const interviewer = await interviewerContext.newPage();
  const candidate = await candidateContext.newPage();
  const interviewerBoxes = acceptMessageBoxes(interviewer);
  acceptMessageBoxes(candidate);

  // 1. The interviewer creates the session; the invitation carries id and password.
  await signedInUser(interviewerContext, interviewer, stage.devhost.url, stage.cloud, 'Ian Interviewer', 'ian@example.test');
  const sessionId = await createSession(interviewer, stage.devhost.url, 'Cara@Example.test');
  assert.ok(interviewerBoxes.includes('Session Created\nInvite sent to candidate.'), interviewerBoxes.join(' | '));
  await interviewer.getByText('Waiting for Candidate').waitFor();
  const invitation = invitationIn(join(stage.cloud.dataDir, 'outbox'), 'Cara@Example.test');
  assert.equal(invitation.sessionId, sessionId);

  // 2. The candidate joins: a wrong password is refused, the right one lets in.
  await signedInUser(candidateContext, candidate, stage.devhost.url, stage.cloud, 'Cara Candidate', 'cara@example.test');
  await candidate.goto(`${stage.devhost.url}join-session`);
  await candidate.getByPlaceholder('Enter session ID').fill(invitation.sessionId);
  await candidate.getByPlaceholder('Enter session password').fill(`${invitation.password}x`);
  await candidate.getByRole('button', { name: 'Join Session' }).click();
  await candidate.getByText('Incorrect password', { exact: true }).waitFor();
  await candidate.getByPlaceholder('Enter session password').fill(invitation.password);
  await candidate.getByRole('button', { name: 'Join Session' }).click();
  await candidate.waitForURL(`${stage.devhost.url}monitor/${sessionId}`);

  // 3. The waiting room sees the join, counts down and opens the monitor.
  await interviewer.getByText('Candidate Connected').waitFor();
  await interviewer.getByText(/^Monitoring will start automatically in [1-5] seconds\.\.\.$/).waitFor();
  await interviewer.waitForURL(`${stage.devhost.url}monitor/${sessionId}`);
  assert.ok(interviewerBoxes.includes('Monitoring Started\nSession is now actively monitoring processes.'));
  for (const page of [interviewer, candidate]) {
    await page.getByRole('heading', { name: 'Interactive Session Monitor' }).waitFor();
    await page.getByText('Monitoring: cara@example.test').waitFor();
    // The session went live without a link, so each side is offered to add one.
    await page.getByRole('dialog', { name: 'Add Session Link' }).waitFor();
    await page.getByRole('button', { name: 'Skip for Now' }).click();
  }

  // 4. A tool started now is flagged for the interviewer and recorded once.
  const cluelyPid = stage.plant(CLUELY);
  const rows = flaggedRows(interviewer);
  await rows
    .filter({ hasText: 'Cluely' })
    .filter({ hasText: `PID: ${cluelyPid}` })
    .getByText('ALERT')
    .waitFor();
  let record = await storedSessionWhen(
    interviewer,
    stage.cloud.origin,
    'ian@example.test',
    sessionId,
    (r) => r.candidates?.[0]?.suspiciousProcessHistory?.length > 0,
    'a history entry',
  );
  const [entry] = record.candidates;
  assert.deepEqual(
    entry.suspiciousProcessHistory.map(({ pid, name, sessionId, candidateId }) => ({ pid, name, sessionId, candidateId })),
    [{ pid: cluelyPid, name: CLUELY, sessionId, candidateId: record.candidateUserId }],
  );
  await interviewer.getByText('Suspicious activity detected: 1 flagged processes across all candidates').waitFor();
  // The candidate's machine sends the same list through the native uplink too.
  await storedSessionWhen(
    interviewer,
    stage.cloud.origin,
    'ian@example.test',
    sessionId,
    (r) => r.candidateProcesses?.some(({ pid, name }) => pid === cluelyPid && name === CLUELY),
    'the tool in the uplinked list',
  );

  // 5. A custom entry flags another planted process, for the record as well.
  await interviewer.getByRole('button', { name: 'Custom Apps' }).click();
  await interviewer.getByPlaceholder("Enter app name to flag as suspicious (e.g., 'discord', 'slack')").fill(' Pair-Whisper ');
  await Promise.all([
    messageBox(interviewer, 'Custom App Added\n"pair-whisper" will now be flagged as suspicious.'),
    interviewer.getByRole('button', { name: 'Add', exact: true }).click(),
  ]);
  await rows
    .filter({ hasText: 'Pair-whisper' })
    .filter({ hasText: `PID: ${whisperPid}` })
    .getByText('ALERT')
    .waitFor();
  await interviewer.getByText('Suspicious activity detected: 2 flagged processes across all candidates').waitFor();
  await candidate.getByText('Custom Suspicious Apps:').waitFor();
  record = await storedSessionWhen(
    interviewer,
    stage.cloud.origin,
    'ian@example.test',
    sessionId,
    (r) => r.candidates[0].suspiciousProcessHistory.length > 1,
    'a second history entry',
  );
  assert.deepEqual(record.customSuspiciousApps, ['pair-whisper']);
  assert.deepEqual(
    record.candidates[0].suspiciousProcessHistory.map(({ pid, name }) => ({ pid, name })),
    [
      { pid: cluelyPid, name: CLUELY },
      { pid: whisperPid, name: PAIR_WHISPER },
    ],
  );

  // 6. The link the interviewer embeds shows in both frames.
  await interviewer.getByRole('button', { name: 'Add Link', exact: true }).click();
  const dialog = interviewer.getByRole('dialog', { name: 'Add Session Link' });
  await dialog.getByLabel('URL to Embed').fill(PAD);
  await Promise.all([
    messageBox(interviewer, 'Link Added\nThe embedded link has been saved to the session.'),
    dialog.getByRole('button', { name: 'Embed Link' }).click(),
  ]);
  for (const page of [interviewer, candidate]) {
    const frame = page.locator('iframe[title="Embedded Content"]');
    await frame.waitFor();
    assert.equal(await frame.getAttribute('src'), PAD);
    await page.frameLocator('iframe[title="Embedded Content"]').getByText('Shared pad').waitFor();
    await page.getByText('Embedded: pad.example.test', { exact: true }).waitFor();
    await page.getByText(PAD, { exact: true }).waitFor();
    await page.getByText(/ • Content: pad\.example\.test$/).waitFor();
  }

  // 7. The candidate ends the session; it is over for both.
  await Promise.all([messageBox(candidate, SESSION_EXPIRED), candidate.getByRole('button', { name: 'End Session' }).click()]);
  await candidate.waitForURL(`${stage.devhost.url}dashboard`);
  // The owner's page stays on the session, read only, for review.
  await interviewer.getByText(EXPIRED_ERROR, { exact: true }).waitFor();
  assert.equal(await interviewer.getByText('Session Error').count(), 0);
  assert.equal(await interviewer.getByRole('button', { name: 'End Session' }).count(), 0);
  record = await storedSession(interviewer, stage.cloud.origin, 'ian@example.test', sessionId);
  assert.equal(record.status, 'expired');
  assert.equal(record.manuallyExpired, true);
  assert.equal(record.endedBy, record.candidateUserId);

  await interviewerContext.close();
  await candidateContext.close();
});

test('the hour runs out on a monitor whose clock is moved forward, and the session expires by itself', async () => {
  const context = await stage.chromium.newContext();
  await context.clock.install();
  const page = await context.newPage();
  const boxes = acceptMessageBoxes(page);
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Ivy Interviewer', 'ivy@example.test');
  const sessionId = await createSession(page, stage.devhost.url, 'nobody@example.test');
  await page.getByRole('button', { name: 'Start Without Candidate' }).click();
  await page.waitForURL(`${stage.devhost.url}monitor/${sessionId}`);
  await page.getByRole('button', { name: 'Skip for Now' }).click();
  await page
    .getByRole('timer')
    .filter({ hasText: /^00:5\d:\d\d$/ })
    .waitFor();

  await Promise.all([messageBox(page, SESSION_EXPIRED), page.clock.fastForward('01:00:00')]);
  await page.waitForURL(`${stage.devhost.url}dashboard`);
  const record = await storedSession(page, stage.cloud.origin, 'ivy@example.test', sessionId);
  assert.equal(record.status, 'expired');
  assert.equal(record.autoExpired, true);
  assert.equal(record.manuallyExpired, undefined);
  assert.equal(record.endedBy, record.userId);
  assert.equal(boxes.filter((text) => text === SESSION_EXPIRED).length, 1);
  await context.close();
});
