import { compare } from 'bcryptjs';
import { describe, expect, it } from 'vitest';
import { serverTimestamp } from '../documents/document-client';
import type { NotificationKind } from '../lib/notify';
import { CreateSessionModel, type Inviter } from './create-session-model';
import { FakeSessionRecords } from './fake-session-records';
import { hashSessionPassword } from './session-secrets';

const NOW = new Date(2025, 2, 4, 10, 30).getTime();
const TODAY = new Date(NOW).toLocaleDateString();

interface Options {
  user?: Inviter;
  inviteFails?: boolean;
  hashPassword?: (password: string) => Promise<string>;
}

/** The screen with its inputs filled; `events` keeps notifications, console lines and navigation in order. */
function createScreen(inputs: { name?: string; email: string; password?: string }, options: Options = {}) {
  const records = new FakeSessionRecords();
  const events: string[] = [];
  const invites: unknown[] = [];
  const draws = ['Suggested123', 'SessionId123'];
  const model = new CreateSessionModel({
    user: options.user ?? { uid: 'owner', displayName: 'Olga Owner' },
    records,
    invoke: (async (command: string, args: { payload: unknown }) => {
      invites.push({ command, ...args });
      if (options.inviteFails) throw '❌ sendEmail failed: mailbox unavailable';
      return '✅ Email sent successfully';
    }) as never,
    notify: (title: string, description: string, kind: NotificationKind = 'default') => events.push(`${kind}: ${title} / ${description}`),
    navigate: (path) => events.push(`navigate ${path}`),
    console: { error: (text: string) => events.push(`console.error ${text}`), warn: () => undefined },
    clock: { now: () => NOW },
    hashPassword: options.hashPassword ?? (async (password) => `hash-of-${password}`),
    randomString: () => draws.shift()!,
  });
  model.setSessionName(inputs.name ?? '');
  model.setCandidateEmail(inputs.email);
  if (inputs.password !== undefined) model.setPassword(inputs.password);
  return { model, records, events, invites };
}

describe('creating a session', () => {
  it('suggests a drawn password when the screen opens and draws the session id apart from it', async () => {
    const { model, records, invites } = createScreen({ email: 'ann@example.test' });
    expect(model.getState().password).toBe('Suggested123');
    await model.create();
    expect([...records.records.keys()]).toEqual(['SessionId123']);
    expect(invites).toMatchObject([{ payload: { session_id: 'SessionId123', session_password: 'Suggested123' } }]);
  });

  it.each([
    ['12345', 'ann@example.test', 'destructive: Invalid Password / Password must be at least 6 characters long.'],
    ['', 'ann@example.test', 'destructive: Invalid Password / Password must be at least 6 characters long.'],
    ['123456', 'ann.example.test', 'destructive: Invalid Email / Please enter a valid candidate email address.'],
    ['123456', '', 'destructive: Invalid Email / Please enter a valid candidate email address.'],
  ])('refuses password %j with e-mail %j before anything is written', async (password, email, refusal) => {
    const { model, records, events, invites } = createScreen({ email, password });
    await model.create();
    expect(events).toEqual([refusal]);
    expect(records.writes).toEqual([]);
    expect(invites).toEqual([]);
    expect(model.getState().creating).toBe(false);
  });

  it('stores exactly the new record, invites the candidate as typed and opens the waiting room', async () => {
    const { model, records, events, invites } = createScreen({ name: 'Frontend', email: 'Ann@Example.test', password: '123456' });
    await model.create();
    expect(records.writes).toEqual([
      {
        kind: 'create',
        sessionId: 'SessionId123',
        fields: {
          name: 'Frontend',
          password: 'hash-of-123456',
          processes: [],
          createdAt: serverTimestamp(),
          updatedAt: serverTimestamp(),
          userId: 'owner',
          isActive: false,
          status: 'waiting',
          refreshRate: 1,
          candidateJoined: false,
          sessionStarted: false,
          expectedCandidateEmail: 'ann@example.test',
          candidateUserId: null,
        },
      },
    ]);
    expect(invites).toEqual([
      {
        command: 'send_invite_email',
        payload: { to: 'Ann@Example.test', session_id: 'SessionId123', session_name: 'Frontend', inviter_name: 'Olga Owner', session_password: '123456' },
      },
    ]);
    expect(events).toEqual(['default: Session Created / Invite sent to candidate.', 'navigate /session-waiting/SessionId123']);
    expect(model.getState().creating).toBe(false);
  });

  it('names an unnamed session after the day in the record and the invitation alike, and signs for an inviter without a name', async () => {
    const { model, records, invites } = createScreen({ email: 'ann@', password: '123456' }, { user: { uid: 'owner', displayName: null } });
    await model.create();
    expect(records.records.get('SessionId123')?.name).toBe(`Session ${TODAY}`);
    expect(invites).toMatchObject([{ payload: { session_name: `Session ${TODAY}`, inviter_name: 'Someone from Tavrel' } }]);
  });

  it('keeps the session and still opens the waiting room when the invitation fails', async () => {
    const { model, records, events } = createScreen({ email: 'ann@example.test', password: '123456' }, { inviteFails: true });
    await model.create();
    expect(records.records.has('SessionId123')).toBe(true);
    expect(events).toEqual([
      'console.error Email sending failed:',
      'destructive: Invite Not Sent / Session created but email invite failed.',
      'navigate /session-waiting/SessionId123',
    ]);
  });

  it.each([
    ['hashing', { hashPassword: async () => Promise.reject(new Error('no random source')) }, undefined],
    ['the write', {}, 'create' as const],
  ])('stays on the screen and sends nothing when %s fails', async (_, options, failing) => {
    const { model, records, events, invites } = createScreen({ email: 'ann@example.test', password: '123456' }, options);
    if (failing) records.failures.set(failing, new Error('permission-denied'));
    await model.create();
    expect(records.records.size).toBe(0);
    expect(invites).toEqual([]);
    expect(events).toEqual(['console.error Error creating session:', 'destructive: Error / Failed to create session. Please try again.']);
    expect(model.getState().creating).toBe(false);
  });

  it('runs one creation at a time and disables every way in while it runs', async () => {
    const { model, records } = createScreen({ email: 'ann@example.test', password: '123456' });
    const first = model.create();
    expect(model.getState().creating).toBe(true);
    expect(model.canCreate()).toBe(false);
    await model.create();
    await first;
    expect(records.writes).toHaveLength(1);
  });
});

describe('the stored password', () => {
  it('is a 60-character bcrypt "$2b$" hash of cost 10 of the typed password, never the password itself', async () => {
    const { model, records } = createScreen({ email: 'ann@example.test', password: 'pässword 1' }, { hashPassword: hashSessionPassword });
    await model.create();
    const stored = records.records.get('SessionId123')!.password as string;
    expect(stored).toMatch(/^\$2b\$10\$[./A-Za-z0-9]{53}$/);
    expect(await compare('pässword 1', stored)).toBe(true);
    expect(JSON.stringify(records.writes)).not.toContain('pässword');
  });
});
