// The built interface in Chromium under tavrel-devhost: the page calls the
// native dispatcher and shows what it answered, with the desktop app's
// content security policy, and nobody but the served page may call.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, startDevhost } from './harness.mjs';

const POLICY =
  "default-src 'self' blob: data: filesystem: https://*; script-src 'self' 'unsafe-inline' 'unsafe-eval' https://*; frame-src 'self' blob: data: https:;";

let devhost;
let chromium;

before(async () => {
  devhost = await startDevhost();
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  devhost?.stop();
});

test('the served page reaches the native commands through the bridge', async () => {
  const page = await chromium.browser.newPage();
  const response = await page.goto(devhost.url);
  assert.equal(response.status(), 200);
  assert.equal(response.headers()['content-security-policy'], POLICY);
  assert.equal(await page.title(), 'Tavrel');

  const answer = await page.evaluate(async () => {
    const { token } = window.__tavrelBridge;
    const reply = await fetch('/__bridge', {
      method: 'POST',
      body: JSON.stringify({ token, command: 'list_processes', args: {} }),
    });
    return reply.json();
  });
  assert.equal(answer.ok, true);
  assert.ok(answer.value.length > 0);
  assert.deepEqual(Object.keys(answer.value[0]), ['pid', 'name']);
  await page.close();
});

test("a call without the served page's token is refused and runs nothing", async () => {
  const page = await chromium.browser.newPage();
  await page.goto(devhost.url);
  const refused = await page.evaluate(async () => {
    const response = await fetch('/__bridge', {
      method: 'POST',
      body: JSON.stringify({ token: 'guess', command: 'list_processes', args: {} }),
    });
    return { status: response.status, body: await response.json() };
  });
  assert.equal(refused.status, 403);
  assert.equal(refused.body.ok, false);

  const unknown = await page.evaluate(async () => {
    const { token } = window.__tavrelBridge;
    const response = await fetch('/__bridge', {
      method: 'POST',
      body: JSON.stringify({ token, command: 'no_such_command', args: {} }),
    });
    return response.json();
  });
  assert.deepEqual(unknown, { ok: false, error: 'unknown command no_such_command' });
  await page.close();
});

test('the content security policy refuses plain-HTTP scripts and admits HTTPS ones', async () => {
  const page = await chromium.browser.newPage();
  const violations = [];
  page.on('console', (message) => {
    if (/Content Security Policy/.test(message.text())) violations.push(message.text());
  });
  await page.goto(devhost.url);
  await page.evaluate(() => {
    for (const src of ['http://example.invalid/plain.js', 'https://example.invalid/secure.js']) {
      const script = document.createElement('script');
      script.src = src;
      document.head.append(script);
    }
  });
  await page.waitForTimeout(500);
  assert.equal(violations.length, 1, violations.join('\n'));
  assert.match(violations[0], /http:\/\/example\.invalid\/plain\.js/);
  await page.close();
});

test('a missing file answers 404', async () => {
  const response = await fetch(new URL('/assets/missing.js', devhost.url));
  assert.equal(response.status, 404);
  assert.equal(response.headers.get('content-security-policy'), POLICY);
});
