// The desktop app's cloud commands, run by the real command handler inside
// tavrel-devhost against a real local tavrel-cloud: an invitation lands in
// the outbox, the join and the process uplink land in the session record,
// and the offline analyzer's verdict comes back as items.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { useStage } from './harness.mjs';
import { invitationHtml, outboxLink, signedInUser } from './journeys.mjs';
import { API_KEY } from '../testing/cloud-process.mjs';

const stage = useStage();

test('invitation, join, uplink and analysis go through the native side to the cloud', async (t) => {
  if (!process.env.TAVREL_TLS_DIR) return t.skip('the native side needs the machine-trusted local certificate');
  const context = await stage.chromium.newContext();
  const page = await context.newPage();
  await signedInUser(context, page, stage.devhost.url, stage.cloud, 'Ian Interviewer', 'ian@example.test');

  // The native join names an account that the record invites: the
  // candidate's own, verified.
  const setUp = await page.evaluate(
    async ({ origin, key }) => {
      const signIn = await fetch(`${origin}/v1/accounts:signInWithPassword?key=${key}`, {
        method: 'POST',
        body: JSON.stringify({ email: 'ian@example.test', password: 'secret1', returnSecureToken: true }),
      }).then((r) => r.json());
      const candidate = await fetch(`${origin}/v1/accounts:signUp?key=${key}`, {
        method: 'POST',
        body: JSON.stringify({ email: 'cand@example.test', password: 'secret1', returnSecureToken: true }),
      }).then((r) => r.json());
      await fetch(`${origin}/v1/accounts:sendOobCode?key=${key}`, {
        method: 'POST',
        body: JSON.stringify({ requestType: 'VERIFY_EMAIL', idToken: candidate.idToken }),
      });
      const documents = `${origin}/v1/projects/tavrel-local/databases/(default)/documents`;
      await fetch(`${documents}/sessionJoins?documentId=E2eSession01`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${signIn.idToken}` },
        body: JSON.stringify({
          fields: {
            userId: { stringValue: signIn.localId },
            name: { stringValue: 'Backend' },
            status: { stringValue: 'waiting' },
            expectedCandidateEmail: { stringValue: 'cand@example.test' },
          },
        }),
      });
      return { ownerToken: signIn.idToken, candidateId: candidate.localId };
    },
    { origin: stage.cloud.origin, key: API_KEY },
  );
  const verify = await context.newPage();
  await verify.goto(await outboxLink(context, stage.cloud, 'cand@example.test', 'verifyEmail'));
  await verify.getByText('is verified').waitFor();
  await verify.close();

  const outcome = await page.evaluate(
    async ({ origin, ownerToken, candidateId }) => {
      const documents = `${origin}/v1/projects/tavrel-local/databases/(default)/documents`;
      const call = async (command, args) => {
        const reply = await fetch('/__bridge', {
          method: 'POST',
          body: JSON.stringify({ token: window.__tavrelBridge.token, command, args }),
        });
        return reply.json();
      };
      const invite = await call('send_invite_email', {
        payload: { to: 'cand@example.test', session_id: 'E2eSession01', session_name: 'Backend', inviter_name: 'Ian', session_password: 'Pw12' },
      });
      const join = await call('join_session_and_start_monitoring', { sessionId: 'E2eSession01', userId: candidateId });
      const uplink = await call('update_candidate_processes', {
        sessionId: 'E2eSession01',
        processes: [{ pid: '41', name: '/Applications/Cluely.app/Contents/MacOS/Cluely "quoted" \\ back' }],
      });
      const analysis = await call('analyze_processes_with_ai', {
        processes: [
          { pid: '41', name: '/Applications/Cluely.app/Contents/MacOS/Cluely' },
          { pid: '7', name: '/bin/zsh' },
        ],
      });
      const record = await fetch(`${documents}/sessionJoins/E2eSession01`, {
        headers: { Authorization: `Bearer ${ownerToken}` },
      }).then((r) => r.json());
      return { invite, join, uplink, analysis, record, candidateId };
    },
    { origin: stage.cloud.origin, ...setUp },
  );

  assert.deepEqual(outcome.invite, { ok: true, value: '✅ Email sent successfully' });
  assert.deepEqual(outcome.join, { ok: true, value: 'Session joined and monitoring started' });
  assert.equal(outcome.uplink.ok, true, JSON.stringify(outcome.uplink));
  assert.deepEqual(outcome.analysis, { ok: true, value: ['Interview-cheating assistant: Cluely is running (pid 41).'] });

  const fields = outcome.record.fields;
  assert.equal(fields.candidateJoined.booleanValue, true);
  assert.equal(fields.candidateUserId.stringValue, outcome.candidateId);
  const uploaded = fields.candidateProcesses.arrayValue.values[0].mapValue.fields;
  assert.deepEqual(uploaded, {
    pid: { stringValue: '41' },
    name: { stringValue: '/Applications/Cluely.app/Contents/MacOS/Cluely "quoted" \\ back' },
  });

  const html = invitationHtml(join(stage.cloud.dataDir, 'outbox'), 'cand@example.test');
  const lines = html.split('\n');
  assert.equal(lines.length, 23);
  // The cloud names the inviter by their account, whatever the request said.
  assert.equal(lines[3], '        <span style="color:#c084fc;">Ian Interviewer</span> invited you to a session');
  assert.equal(lines[13], '        E2eSession01');
  assert.equal(lines[16], '      <p style="margin:12px 0;"><strong style="color:#c4b5fd;">Password:</strong><br />Pw12</p>');
  await context.close();
});
