// A person's road through the accounts, in Chromium against the development
// host and a real tavrel-cloud delivering mail to its outbox.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useStage } from './harness.mjs';
import { outboxLink, signIn, signUp } from './journeys.mjs';

const stage = useStage();

test('sign up, verify from the e-mail, sign in, sign out', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await signUp(page, stage.devhost.url, 'Ada Lovelace', 'ada@example.test', 'secret1');
  assert.ok(await page.getByText('Please verify your account before signing in.').isVisible());

  const link = await outboxLink(context, stage.cloud, 'ada@example.test', 'verifyEmail');
  assert.ok(link, 'a verification e-mail reached the outbox');
  const verify = await context.newPage();
  await verify.goto(link);
  await verify.getByText('is verified').waitFor();
  await verify.close();

  await page.getByRole('button', { name: 'Sign In Now' }).click();
  await signIn(page, 'ada@example.test', 'secret1');
  await page.getByTestId('signed-in-user').getByText('Ada Lovelace').waitFor();

  await page.getByRole('button', { name: 'Sign Out' }).click();
  await page.getByRole('button', { name: 'Create Account' }).waitFor();
  await context.close();
});

test('a guarded path while signed out lands on the landing screen for good', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await page.goto(stage.devhost.url);
  await page.getByRole('button', { name: 'Create Account' }).waitFor();
  await page.goto(`${stage.devhost.url}monitor`);
  await page.waitForURL(stage.devhost.url);
  await page.getByRole('button', { name: 'Create Account' }).waitFor();
  await page.goBack();
  assert.ok(!new URL(page.url()).pathname.startsWith('/monitor'), page.url());
  await context.close();
});

test('signing in before verifying is refused with the reason', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await signUp(page, stage.devhost.url, 'Bob Unverified', 'bob@example.test', 'secret1');
  await page.getByRole('button', { name: 'Sign In Now' }).click();
  await signIn(page, 'bob@example.test', 'secret1');
  await page.getByText('Please verify your email before accessing the app.').waitFor();
  await context.close();
});
