// axe-core over the main screens, signed out and in, each at the desktop
// window's size and a wide one: no serious or critical violation, and one
// level-one heading per screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { useStage } from './harness.mjs';
import { createSessionWithPassword, joinedCandidate, signedInUser } from './journeys.mjs';

const stage = useStage({ browserOnly: true });
stage.plant('/Applications/Cluely.app/Contents/MacOS/Cluely');
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The violations that fail a screen: serious or worse, and a missing or
// doubled level-one heading, which axe counts as moderate.
async function violations(page) {
  // A click leaves the pointer on what it pressed, and colours still fading
  // from one state to the next would be judged half-way: the pointer goes
  // aside and the finite transitions end first.
  await page.mouse.move(0, 0);
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
        .map((animation) => animation.finished.catch(() => {})),
    ),
  );
  // Evaluated rather than added as a script tag: the page's content
  // security policy allows no inline script.
  await page.evaluate(AXE);
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map(({ id, impact, nodes }) => ({ id, impact, targets: nodes.slice(0, 3).map((node) => node.target.join(' ')) }));
  });
  const headings = await page.locator('h1').count();
  const failing = found.filter(({ id, impact }) => impact === 'serious' || impact === 'critical' || id === 'page-has-heading-one');
  if (headings !== 1) failing.push({ id: 'one-level-one-heading', impact: 'moderate', targets: [`${headings} h1`] });
  return failing;
}

test('the main screens have no serious accessibility violation', async () => {
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  const problems = {};
  const check = async (name, on = page) => {
    for (const size of [
      { width: 800, height: 600 },
      { width: 1280, height: 800 },
    ]) {
      await on.setViewportSize(size);
      const found = await violations(on);
      if (found.length > 0) problems[`${name} at ${size.width}`] = found;
    }
  };

  await page.goto(stage.devhost.url);
  await page.getByRole('button', { name: 'Sign In', exact: true }).waitFor();
  await check('sign-in');
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByLabel('Confirm Password').waitFor();
  await check('create account');

  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Alex Access', 'alex@example.test');
  await check('dashboard');
  for (const [view, ready] of [
    ['Monitor System', /Auto-refreshing every 3 seconds$/],
    ['System Analytics', /Auto-refresh: 3s$/],
    ['Create Session', 'Create Session'],
    ['Join Session', 'Join Session'],
    ['Create Video Session', 'Create Video Session'],
    ['Join Video Session', 'Join Video Session'],
  ]) {
    await page.getByRole('button', { name: view }).first().click();
    await page.getByText(ready).first().waitFor();
    await check(`dashboard: ${view}`);
  }
  for (const [route, ready] of [
    ['monitor', /Auto-refreshing every 3 seconds$/],
    ['ai-session', /Auto-refresh: 3s$/],
  ]) {
    await page.goto(`${stage.devhost.url}${route}`);
    await page.getByText(ready).first().waitFor();
    await check(route);
  }

  await page.goto(`${stage.devhost.url}create-session`);
  await page.getByLabel('Session Password').waitFor();
  await check('create session');
  const sessionId = await createSessionWithPassword(page, stage.devhost.url, 'cara@example.test', 'pairing1');
  await page.getByText('Waiting for Candidate').waitFor();
  await check('waiting room');
  await page.goto(`${stage.devhost.url}monitor/${sessionId}`);
  await page.getByText(/^Interactive session monitor • /).waitFor();
  await check('session monitor');

  // A candidate joins and the tool on this machine is flagged: the monitor
  // with its lists, then the dashboard with a suspicious card.
  const candidate = await joinedCandidate(stage.chromium, stage.devhost.url, stage.cloud, 'cara@example.test', sessionId, 'pairing1', (form) =>
    check('join session', form),
  );
  await page.getByText(/^Suspicious activity detected: [1-9]/).waitFor();
  await check('session monitor with a candidate');
  await page.goto(stage.devhost.url);
  await page.getByRole('img', { name: 'Suspicious activity' }).waitFor();
  await check('dashboard with a suspicious session');
  await candidate.context.close();

  assert.deepEqual(problems, {}, JSON.stringify(problems, null, 1));
  await context.close();
});
