// Both people of a session while their cloud restarts: each page says its
// own connection is down and, once the cloud is back, that it is restored;
// the interviewer's page never blames the candidate for the outage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useStage } from './harness.mjs';
import { createSessionWithPassword, joinedCandidate, signedInUser } from './journeys.mjs';

const stage = useStage({ browserOnly: true });

const DOWN = 'Your connection to the session is down. Reconnecting... What you see is what arrived before it dropped.';
const BACK = 'Your connection to the session is back; what you see is up to date.';

test('a cloud restart: each side is told of its own connection, and nobody blames the candidate', async () => {
  const context = await stage.chromium.newContext();
  const interviewer = await context.newPage();
  interviewer.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await signedInUser(context, interviewer, stage.devhost.url, stage.cloud, 'Ian Interviewer', 'ian@example.test');
  const sessionId = await createSessionWithPassword(interviewer, stage.devhost.url, 'cara@example.test', 'pairing1');
  const candidate = await joinedCandidate(stage.chromium, stage.devhost.url, stage.cloud, 'cara@example.test', sessionId, 'pairing1');
  await interviewer.goto(`${stage.devhost.url}monitor/${sessionId}`);
  await interviewer.getByText('Monitoring: cara@example.test').waitFor();

  await stage.cloud.stop();
  await Promise.all([interviewer.getByText(DOWN).waitFor(), candidate.page.getByText(DOWN).waitFor()]);
  // Past the point where a silent candidate would be blamed.
  await interviewer.waitForTimeout(17_000);
  assert.equal(await interviewer.getByText(/the candidate's page may be closed or offline/).count(), 0);

  await stage.cloud.start();
  await Promise.all([interviewer.getByText(BACK).waitFor({ timeout: 30_000 }), candidate.page.getByText(BACK).waitFor({ timeout: 30_000 })]);
  await interviewer.getByText(DOWN).waitFor({ state: 'detached' });
  assert.equal(await interviewer.getByText(/the candidate's page may be closed or offline/).count(), 0);

  await candidate.context.close();
  await context.close();
});
