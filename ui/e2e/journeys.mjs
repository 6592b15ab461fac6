// Steps a person takes again and again in the journeys.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { API_KEY } from '../testing/cloud-process.mjs';

export async function signUp(page, devhostUrl, name, email, password) {
  await page.goto(devhostUrl);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByLabel('Full Name').fill(name);
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByLabel('Confirm Password').fill(password);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByText('Welcome to Tavrel!').waitFor();
}

export async function signIn(page, email, password) {
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
}

// The link of the newest outbox message for `email` whose link has `mode`.
export async function outboxLink(context, cloud, email, mode) {
  const page = await context.newPage();
  await page.goto(cloud.outboxUrl());
  const links = await page
    .locator('tr', { hasText: email })
    .locator('a')
    .evaluateAll((as) => as.map((a) => a.href));
  await page.close();
  return links.find((link) => link.includes(`mode=${mode}`));
}

// A verified account, signed in on `page`, which then shows the dashboard.
export async function signedInUser(context, page, devhostUrl, cloud, name, email) {
  await signUp(page, devhostUrl, name, email, 'secret1');
  const verify = await context.newPage();
  await verify.goto(await outboxLink(context, cloud, email, 'verifyEmail'));
  await verify.getByText('is verified').waitFor();
  await verify.close();
  await page.getByRole('button', { name: 'Sign In Now' }).click();
  await signIn(page, email, 'secret1');
  await page.getByTestId('signed-in-user').waitFor();
}

// The HTML of the invitation to `email` in the cloud's outbox (the last
// listed, should there be several); it travels base64-encoded.
export function invitationHtml(outbox, email) {
  const message = readdirSync(outbox)
    .map((file) => readFileSync(join(outbox, file), 'utf8'))
    .filter((message) => message.includes(`To: ${email}`))
    .at(-1);
  if (!message) throw new Error(`no invitation to ${email} in ${outbox}`);
  const encoded = message.split(/Content-Type: text\/html[^\r]*\r\n(?:[^\r]+\r\n)*\r\n/)[1].split('--')[0];
  return Buffer.from(encoded, 'base64').toString('utf8');
}

// The session id and password of the invitation to `email`.
export function invitationIn(outbox, email) {
  const html = invitationHtml(outbox, email);
  return {
    sessionId: html.match(/Session ID:<\/strong><br \/>\s*(\S+)/)[1],
    password: html.match(/Password:<\/strong><br \/>(.*?)<\/p>/)[1],
  };
}

// Accepts every message box the page shows (notifications block until
// dismissed) and keeps their texts, oldest first.
export function acceptMessageBoxes(page) {
  const texts = [];
  page.on('dialog', (dialog) => {
    texts.push(dialog.message());
    // A box shown as its page closes can no longer be accepted; that must
    // not surface as an unhandled rejection after the test has ended.
    dialog.accept().catch(() => {});
  });
  return texts;
}

// Resolves once the page shows a message box whose text is `text`; start
// waiting before the step that shows it.
export function messageBox(page, text) {
  return page.waitForEvent('dialog', { predicate: (dialog) => dialog.message() === text });
}

function plainValue(value) {
  if ('mapValue' in value) return plainFields(value.mapValue.fields);
  if ('arrayValue' in value) return (value.arrayValue.values ?? []).map(plainValue);
  if ('integerValue' in value) return Number(value.integerValue);
  if ('nullValue' in value) return null;
  return Object.values(value)[0];
}

function plainFields(fields = {}) {
  return Object.fromEntries(Object.entries(fields).map(([name, value]) => [name, plainValue(value)]));
}

// The session record as the store holds it now, read with the account of
// `email` (made by signedInUser), as plain values; timestamps stay text.
export async function storedSession(page, cloudOrigin, email, sessionId) {
  const document = await page.evaluate(
    async ({ origin, email, sessionId, apiKey }) => {
      const signIn = await fetch(`${origin}/v1/accounts:signInWithPassword?key=${apiKey}`, {
        method: 'POST',
        body: JSON.stringify({ email, password: 'secret1', returnSecureToken: true }),
      }).then((reply) => reply.json());
      const address = `${origin}/v1/projects/tavrel-local/databases/(default)/documents/sessionJoins/${sessionId}`;
      return fetch(address, { headers: { Authorization: `Bearer ${signIn.idToken}` } }).then((reply) => reply.json());
    },
    { origin: cloudOrigin, email, sessionId, apiKey: API_KEY },
  );
  if (!document.fields) throw new Error(`no session record ${sessionId}: ${JSON.stringify(document)}`);
  return plainFields(document.fields);
}

// Reads the stored session until `accepts` says yes, and returns that copy.
export async function storedSessionWhen(page, cloudOrigin, email, sessionId, accepts, what) {
  let record;
  for (let attempt = 0; attempt < 60; attempt += 1) {
    record = await storedSession(page, cloudOrigin, email, sessionId);
    if (accepts(record)) return record;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error(`the stored session never showed ${what}: ${JSON.stringify(record)}`);
}

// A new session made on the create screen with the suggested password; the
// interviewer lands in its waiting room. Resolves with the session id.
// `keepPage` fills the form already open, with what the journey typed there.
export async function createSession(page, devhostUrl, candidateEmail, { keepPage = false } = {}) {
  if (!keepPage) await page.goto(`${devhostUrl}create-session`);
  await page.getByPlaceholder('e.g., Frontend Developer Interview').fill('Backend Pairing');
  await page.getByPlaceholder('candidate@example.com').fill(candidateEmail);
  await page.getByRole('button', { name: 'Create Session' }).click();
  await page.waitForURL(/\/session-waiting\/[A-Za-z0-9]{12}$/);
  return page.url().split('/').at(-1);
}

// A candidate joins a monitoring session with its id and password, and
// both people are on its live monitor.
export async function joinSession(candidate, interviewer, devhostUrl, invitation) {
  await candidate.goto(`${devhostUrl}join-session`);
  await candidate.getByPlaceholder('Enter session ID').fill(invitation.sessionId);
  await candidate.getByPlaceholder('Enter session password').fill(invitation.password);
  await candidate.getByRole('button', { name: 'Join Session' }).click();
  await interviewer.waitForURL(`${devhostUrl}monitor/${invitation.sessionId}`);
}

// A video session for `candidateEmails` made on the create screen; the
// interviewer lands in its waiting room. Resolves with the session id.
export async function createVideoSession(page, devhostUrl, candidateEmails) {
  await page.goto(`${devhostUrl}create-video-session`);
  await page.getByPlaceholder('e.g., Frontend Developer Video Interview').fill('Video Pairing');
  const email = page.getByPlaceholder('candidate@example.com');
  for (const address of candidateEmails) {
    await email.fill(address);
    await page.getByRole('button', { name: 'Add', exact: true }).click();
  }
  await page.getByRole('button', { name: 'Create Video Session' }).click();
  await page.waitForURL(/\/video-session-waiting\/[A-Za-z0-9]{12}$/);
  return page.url().split('/').at(-1);
}

// A candidate joins with the invitation and lands on the video monitor.
export async function joinVideoSession(page, devhostUrl, invitation) {
  await page.goto(`${devhostUrl}video-join`);
  await page.getByPlaceholder('Enter video session ID').fill(invitation.sessionId);
  await page.getByPlaceholder('Enter session password').fill(invitation.password);
  await page.getByRole('button', { name: 'Join Video Session' }).click();
  await page.waitForURL(`${devhostUrl}video-session-monitor/${invitation.sessionId}`);
}
