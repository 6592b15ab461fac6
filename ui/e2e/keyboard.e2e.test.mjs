// The session monitor with the keyboard alone, in Chromium: its dialogs
// take focus, close on Escape and give focus back; the candidate selector
// moves along its options with the arrow keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useStage } from './harness.mjs';
import { createSessionWithPassword, joinedCandidate, signedInUser } from './journeys.mjs';

const stage = useStage({ browserOnly: true });

const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent?.trim() || document.activeElement?.getAttribute('placeholder'));

test('the dialogs and the candidate selector answer the keyboard', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Kim Keys', 'kim@example.test');
  const sessionId = await createSessionWithPassword(page, stage.devhost.url, 'cara@example.test', 'pairing1');
  const candidate = await joinedCandidate(stage.chromium, stage.devhost.url, stage.cloud, 'cara@example.test', sessionId, 'pairing1');

  await page.goto(`${stage.devhost.url}monitor/${sessionId}`);
  await page.getByText('Monitoring: cara@example.test').waitFor();

  // The link dialog: in at the address, out with Escape, back on the button.
  await page.getByRole('button', { name: 'Add Link', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'Add Session Link' }).waitFor();
  assert.equal(await focusedText(page), 'https://forms.gle/your-form or https://zoom.us/j/123456789');
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  assert.equal(await focusedText(page), 'Add Link');

  // The report: the button is disabled while it is made, and focus still comes back to it.
  await page.getByRole('button', { name: 'Report', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'Report saved' }).waitFor();
  assert.equal(await focusedText(page), 'Open Folder');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focusedText(page), 'Open Folder', 'Tab stays inside the dialog');
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  assert.equal(await focusedText(page), 'Report');

  // The selector opens on an arrow key at the chosen candidate; Escape gives focus back.
  await page.getByRole('button', { name: 'cara@example.test' }).focus();
  await page.keyboard.press('ArrowDown');
  await page.getByRole('listbox').waitFor();
  assert.match(await focusedText(page), /^cara@example\.test/);
  await page.keyboard.press('Escape');
  await page.getByRole('listbox').waitFor({ state: 'detached' });
  assert.equal(await focusedText(page), 'cara@example.test');

  await candidate.context.close();
  await context.close();
});
