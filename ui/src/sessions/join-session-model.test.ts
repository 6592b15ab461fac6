import { hashSync } from 'bcryptjs';
import { describe, expect, it } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { FakeSessionRecords } from './fake-session-records';
import { joinDay, JOIN_MESSAGES, JoinSessionModel, type JoiningUser } from './join-session-model';
import type { SessionRecord } from './session-record';

// A real hash, so verification is part of what is checked; the lowest cost
// keeps the cases quick, since checking reads the cost from the stored value.
const PASSWORD_HASH = hashSync('secret1', 4);
const MARCH_4 = new Date(2025, 2, 4, 9, 15).getTime();
const CANDIDATE: JoiningUser = { uid: 'cand', email: 'Ann@Example.test' };

function waitingRecord(fields: Partial<SessionRecord> = {}): SessionRecord {
  return {
    name: 'Frontend',
    userId: 'owner',
    status: 'waiting',
    password: PASSWORD_HASH,
    sessionStarted: false,
    candidateJoined: false,
    expectedCandidateEmail: 'ann@example.test',
    candidateUserId: null,
    ...fields,
  };
}

interface JoinScreenOptions {
  record?: SessionRecord | null;
  user?: JoiningUser;
  nativeFails?: boolean;
}

function joinScreen({ record = waitingRecord(), user = CANDIDATE, nativeFails = false }: JoinScreenOptions = {}) {
  const records = new FakeSessionRecords();
  if (record) records.records.set('AbCdEfGhIjKl', { ...record });
  const clock = { now: () => MARCH_4 };
  const events: string[] = [];
  const model = new JoinSessionModel({
    user,
    records,
    invoke: (async (command: string, args: unknown) => {
      events.push(`invoke ${command} ${JSON.stringify(args)}`);
      if (nativeFails) throw 'Failed to join session: connection refused';
      return 'Session joined and monitoring started';
    }) as never,
    navigate: (path) => events.push(`navigate ${path}`),
    console: { error: (text: string) => events.push(`console.error ${text}`), warn: (text: string) => events.push(`console.warn ${text}`) },
    clock,
  });
  const join = async (sessionId: string, password: string) => {
    model.setSessionId(sessionId);
    model.setPassword(password);
    await model.join();
    return model.getState().message;
  };
  return { model, records, events, clock, join };
}

describe('the join checks', () => {
  it.each<[string, { record?: SessionRecord | null; user?: JoiningUser; id?: string; password: string }, string]>([
    ['an empty id', { id: '', password: 'secret1' }, JOIN_MESSAGES.required],
    ['an id of spaces', { id: '   ', password: 'secret1' }, JOIN_MESSAGES.required],
    ['an empty password', { password: '' }, JOIN_MESSAGES.required],
    ['an unknown id', { id: 'NoSuchSessn1', password: 'secret1' }, JOIN_MESSAGES.notFound],
    ['an expired session, even with a wrong password', { record: waitingRecord({ status: 'expired' }), password: 'wrong' }, JOIN_MESSAGES.ended],
    ['an ended session', { record: waitingRecord({ status: 'ended' }), password: 'secret1' }, JOIN_MESSAGES.ended],
    ['a wrong password, before a wrong e-mail address', { user: { uid: 'eve', email: 'eve@x.test' }, password: 'secret2' }, 'Incorrect password'],
    ['a trailing space in the password', { password: 'secret1 ' }, 'Incorrect password'],
    ['a stored password that is no bcrypt hash', { record: waitingRecord({ password: 'secret1' }), password: 'secret1' }, 'Incorrect password'],
    [
      'an uninvited user, before the lock',
      { user: { uid: 'eve', email: 'eve@x.test' }, record: waitingRecord({ candidateUserId: 'cand' }), password: 'secret1' },
      JOIN_MESSAGES.notInvited,
    ],
    ['a user without an e-mail address', { user: { uid: 'cand', email: null }, password: 'secret1' }, JOIN_MESSAGES.notInvited],
    [
      'a video session that does not list the user',
      { record: waitingRecord({ expectedCandidateEmail: undefined, expectedCandidateEmails: ['bob@x.test'] }), password: 'secret1' },
      JOIN_MESSAGES.notInvited,
    ],
    ['a session locked to another candidate', { record: waitingRecord({ candidateUserId: 'bob' }), password: 'secret1' }, JOIN_MESSAGES.locked],
  ])('refuse %s', async (_, { record, user, id = 'AbCdEfGhIjKl', password }, message) => {
    const screen = joinScreen({ record, user });
    expect(await screen.join(id, password)).toBe(message);
    expect(screen.records.writes).toEqual([]);
    expect(screen.events).toEqual([]);
    expect(screen.model.getState().joining).toBe(false);
  });

  it.each([
    ['an address in other letter case', waitingRecord()],
    [
      'a video session that lists the address in lower case',
      waitingRecord({ expectedCandidateEmail: undefined, expectedCandidateEmails: ['ann@example.test'] }),
    ],
    ['a session already locked to this candidate', waitingRecord({ candidateUserId: 'cand' })],
  ])('let in %s', async (_, record) => {
    const screen = joinScreen({ record });
    expect(await screen.join('AbCdEfGhIjKl', 'secret1')).toBeNull();
    expect(screen.events.at(-1)).toBe('navigate /monitor/AbCdEfGhIjKl');
  });
});

describe('a join', () => {
  it('records the day, starts the native uplink, marks the record joined and opens the monitor', async () => {
    const { join, records, events } = joinScreen();
    expect(await join('  AbCdEfGhIjKl \t', 'secret1')).toBeNull();
    const now = Timestamp.fromMillis(MARCH_4);
    expect(records.writes).toEqual([
      {
        kind: 'join record',
        sessionId: 'AbCdEfGhIjKl',
        joinId: 'cand_AbCdEfGhIjKl_Tue Mar 04 2025',
        fields: { userId: 'cand', sessionId: 'AbCdEfGhIjKl', joinedAt: now, date: 'Tue Mar 04 2025' },
      },
      {
        kind: 'update',
        sessionId: 'AbCdEfGhIjKl',
        fields: {
          candidateJoined: true,
          candidateUserId: 'cand',
          candidateJoinedAt: now,
          lastUpdate: now,
          status: 'waiting',
          sessionStarted: false,
          name: 'Frontend',
        },
      },
    ]);
    expect(events).toEqual(['invoke join_session_and_start_monitoring {"sessionId":"AbCdEfGhIjKl","userId":"cand"}', 'navigate /monitor/AbCdEfGhIjKl']);
  });

  it('writes back what the record holds, or the defaults for what it lacks', async () => {
    const active = joinScreen({ record: waitingRecord({ status: 'active', sessionStarted: true }) });
    await active.join('AbCdEfGhIjKl', 'secret1');
    expect(active.records.writes.at(-1)?.fields).toMatchObject({ status: 'active', sessionStarted: true, name: 'Frontend' });

    const bare = joinScreen({ record: waitingRecord({ status: undefined, sessionStarted: undefined, name: undefined }) });
    await bare.join('AbCdEfGhIjKl', 'secret1');
    expect(bare.records.writes.at(-1)?.fields).toMatchObject({ status: 'waiting', sessionStarted: false, name: 'Untitled Session' });
  });

  it('keeps one join record per day and renews candidateJoinedAt on a second join', async () => {
    const screen = joinScreen();
    await screen.join('AbCdEfGhIjKl', 'secret1');
    screen.clock.now = () => MARCH_4 + 3_600_000;
    await screen.join('AbCdEfGhIjKl', 'secret1');
    screen.clock.now = () => MARCH_4 + 86_400_000;
    await screen.join('AbCdEfGhIjKl', 'secret1');
    expect([...screen.records.joinRecords.keys()]).toEqual([
      'AbCdEfGhIjKl/cand_AbCdEfGhIjKl_Tue Mar 04 2025',
      'AbCdEfGhIjKl/cand_AbCdEfGhIjKl_Wed Mar 05 2025',
    ]);
    const updates = screen.records.writes.filter((w) => w.kind === 'update');
    expect(updates.map((w) => (w.fields.candidateJoinedAt as Timestamp).toMillis())).toEqual([MARCH_4, MARCH_4 + 3_600_000, MARCH_4 + 86_400_000]);
  });

  it('only warns when the native join fails, and goes on', async () => {
    const { join, records, events } = joinScreen({ nativeFails: true });
    expect(await join('AbCdEfGhIjKl', 'secret1')).toBeNull();
    expect(events.slice(1)).toEqual(['console.warn Native join invocation failed:', 'navigate /monitor/AbCdEfGhIjKl']);
    expect(records.records.get('AbCdEfGhIjKl')).toMatchObject({ candidateJoined: true, candidateUserId: 'cand' });
  });

  it.each([
    [new Error('Missing or insufficient permissions.'), 'Missing or insufficient permissions.'],
    [new Error(''), JOIN_MESSAGES.failed],
    ['a bare text', JOIN_MESSAGES.failed],
  ])('logs a store failure and shows its own message: %s', async (failure, message) => {
    const screen = joinScreen();
    screen.records.failures.set('update', failure);
    expect(await screen.join('AbCdEfGhIjKl', 'secret1')).toBe(message);
    expect(screen.events.slice(1)).toEqual(['console.error Join session error:']);
    expect(screen.model.getState().joining).toBe(false);
  });

  it('runs one join at a time', async () => {
    const screen = joinScreen();
    screen.model.setSessionId('AbCdEfGhIjKl');
    screen.model.setPassword('secret1');
    const first = screen.model.join();
    expect(screen.model.canJoin()).toBe(false);
    await screen.model.join();
    await first;
    expect(screen.records.writes.filter((w) => w.kind === 'update')).toHaveLength(1);
  });
});

describe('the join day', () => {
  it.each([
    [new Date(2025, 2, 4, 0, 0), 'Tue Mar 04 2025'],
    [new Date(2025, 11, 31, 23, 59), 'Wed Dec 31 2025'],
    [new Date(2024, 1, 29, 12, 0), 'Thu Feb 29 2024'],
  ])('of %s is the local date written as %j', (date, day) => {
    expect(joinDay(date)).toBe(day);
  });
});
