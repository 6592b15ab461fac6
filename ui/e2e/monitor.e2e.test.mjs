// The System Monitor in Chromium, signed in through the real cloud, over
// this machine's real process list with two planted processes.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { useStage } from './harness.mjs';
import { signedInUser } from './journeys.mjs';

const stage = useStage();

before(() => {
  stage.plant('/Applications/Cluely.app/Contents/MacOS/Cluely');
  stage.plant('/opt/editor/bin/editor --open notes-about-cluely.txt');
});

test('flags the tool running from its bundle, a custom entry flags more, the search narrows', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Carol Candidate', 'carol@example.test');
  await page.goto(`${stage.devhost.url}monitor`);

  await page.getByText('1 suspicious process detected! Cluely or related applications found on your system.').waitFor();
  const suspiciousCard = page.locator('section, div', { has: page.getByText('Suspicious Processes Detected', { exact: true }) }).last();
  assert.equal(await suspiciousCard.getByText('Cluely', { exact: true }).count(), 1);

  await page.getByRole('button', { name: 'Custom Apps' }).click();
  await page.getByPlaceholder('Enter app name to flag as suspicious').fill('  Notes-About ');
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await page.getByText('2 suspicious processes detected! Cluely or related applications found on your system.').waitFor();

  const footer = page.getByText(/^Live system data • \d+ of \d+ processes shown/);
  const [, allShown, total] = (await footer.textContent()).match(/(\d+) of (\d+)/);
  assert.equal(allShown, total);
  await page.getByPlaceholder('Search processes by name or PID...').fill('cluely');
  await page.getByText('• Filtered by "cluely"', { exact: false }).waitFor();
  const [, shown, all] = (await footer.textContent()).match(/(\d+) of (\d+)/);
  assert.ok(Number(shown) >= 2 && Number(shown) < Number(all), `${shown} of ${all}`);
  await context.close();
});

test('the AI scan sends the local list to the cloud and shows its verdict', async (t) => {
  if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Sam Scanner', 'sam@example.test');
  await page.goto(`${stage.devhost.url}ai-session`);
  await page.getByText(/Auto-refresh: 3s$/).waitFor();
  await page.getByRole('button', { name: 'Run AI Scan' }).click();
  const banner = page.getByText('AI Recommendation:').locator('..');
  await banner.waitFor();
  assert.match(await banner.textContent(), /Interview-cheating assistant: Cluely is running \(pids? [\d, ]+\)\./);
  await context.close();
});
