import { describe, expect, it } from 'vitest';
import { serverTimestamp } from '../documents/document-client';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import type { NotificationKind } from '../lib/notify';
import { CreateVideoSessionModel } from './create-video-session-model';

const NOW = new Date(2025, 2, 4, 10, 30).getTime();
const TODAY = new Date(NOW).toLocaleDateString();
const PREFIX = 'https://tavrel.daily.co/';

interface Options {
  room?: () => Response;
  failingInvites?: string[];
  displayName?: string | null;
}

/** The screen with its inputs filled; `events` keeps room requests, notifications, console lines and navigation in order. */
function createScreen(inputs: { name?: string; emails: string[]; password?: string }, options: Options = {}) {
  const records = new FakeSessionRecords();
  const events: string[] = [];
  const invites: unknown[] = [];
  const draws = ['Suggested123', 'SessionId123'];
  const model = new CreateVideoSessionModel({
    user: { uid: 'owner', displayName: options.displayName === undefined ? 'Olga Owner' : options.displayName },
    records,
    callFunction: async (path, body) => {
      events.push(`POST ${path} ${JSON.stringify(body)}`);
      return options.room ? options.room() : new Response(JSON.stringify({ room: { url: `${PREFIX}room-1` } }));
    },
    roomPrefix: PREFIX,
    invoke: (async (_command: string, args: { payload: { to: string } }) => {
      invites.push(args.payload);
      if (options.failingInvites?.includes(args.payload.to)) throw '❌ sendEmail failed';
      return 'sent';
    }) as never,
    notify: (title: string, description: string, kind: NotificationKind = 'default') => events.push(`${kind}: ${title} / ${description}`),
    navigate: (path) => events.push(`navigate ${path}`),
    console: { error: (text: string) => events.push(`console.error ${text}`), warn: () => undefined },
    clock: { now: () => NOW },
    hashPassword: async (password) => `hash-of-${password}`,
    randomString: () => draws.shift()!,
  });
  model.setSessionName(inputs.name ?? '');
  for (const email of inputs.emails) {
    model.setCandidateEmail(email);
    model.addCandidate();
  }
  if (inputs.password !== undefined) model.setPassword(inputs.password);
  return { model, records, events, invites };
}

describe('creating a video session', () => {
  it('makes the room, stores exactly the video record, invites each candidate in order and opens the video waiting room', async () => {
    const { model, records, events, invites } = createScreen({ emails: ['Ann@Example.test ', 'bob@example.test'], password: '123456' });
    await model.create();
    expect(records.writes).toEqual([
      {
        kind: 'create',
        sessionId: 'SessionId123',
        fields: {
          name: `Video Session ${TODAY}`,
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
          candidateUserId: null,
          expectedCandidateEmails: ['ann@example.test', 'bob@example.test'],
          videoUrl: `${PREFIX}room-1`,
          roomId: 'room-1',
          sessionType: 'video',
        },
      },
    ]);
    const invitation = { session_id: 'SessionId123', session_name: `Session ${TODAY}`, inviter_name: 'Olga Owner', session_password: '123456' };
    expect(invites).toEqual([
      { to: 'ann@example.test', ...invitation },
      { to: 'bob@example.test', ...invitation },
    ]);
    expect(events).toEqual([
      `POST /createVideoRoom {"sessionName":"Video Session ${TODAY}"}`,
      'default: Session Created / Invites sent to all candidates.',
      'navigate /video-session-waiting/SessionId123',
    ]);
    expect(model.getState().creating).toBe(false);
  });

  it('goes on past a failed invitation, says so, and names the inviter by default', async () => {
    const { model, events, invites } = createScreen(
      { name: 'Pairing', emails: ['ann@example.test', 'bob@example.test'], password: '123456' },
      { failingInvites: ['ann@example.test'], displayName: null },
    );
    await model.create();
    expect(invites).toMatchObject([{ to: 'ann@example.test', session_name: 'Pairing', inviter_name: 'Someone from Tavrel' }, { to: 'bob@example.test' }]);
    expect(events.slice(1)).toEqual([
      'console.error Failed to send invite to ann@example.test:',
      'default: Session Created / Some invites may have failed to send.',
      'navigate /video-session-waiting/SessionId123',
    ]);
  });

  it.each([
    ['a short password', { emails: ['ann@example.test'], password: '12345' }, 'destructive: Invalid Password / Password must be at least 6 characters long.'],
    ['no candidate', { emails: [], password: '123456' }, 'destructive: Invalid Email / Please add at least one valid candidate email address.'],
    [
      'a candidate without a dot after "@"',
      { emails: ['ann@example'], password: '123456' },
      'destructive: Invalid Email / Please add at least one valid candidate email address.',
    ],
  ])('refuses %s before asking for a room', async (_, inputs, refusal) => {
    const { model, records, events } = createScreen(inputs);
    await model.create();
    expect(events).toEqual([refusal]);
    expect(records.writes).toEqual([]);
  });

  it.each([
    [
      'a room under another origin',
      () => new Response(JSON.stringify({ room: { url: 'https://evil.test/r' } })),
      'Invalid or missing video URL: https://evil.test/r',
    ],
    ['an error page', () => new Response('Bad gateway', { status: 502 }), 'Daily API returned invalid JSON.'],
    [
      'a failed request',
      () => {
        throw new TypeError('Failed to fetch');
      },
      'Failed to fetch',
    ],
    [
      'a failure without a message',
      () => {
        throw new Error('');
      },
      'Could not create the video call link.',
    ],
  ])('stores nothing and invites nobody after %s', async (_, room, description) => {
    const { model, records, events, invites } = createScreen({ emails: ['ann@example.test'], password: '123456' }, { room });
    await model.create();
    expect(events.slice(1)).toEqual([`destructive: Video Room Error / ${description}`]);
    expect(records.writes).toEqual([]);
    expect(invites).toEqual([]);
    expect(model.getState().creating).toBe(false);
  });

  it('reports a failed record write and stays on the screen', async () => {
    const { model, records, events, invites } = createScreen({ emails: ['ann@example.test'], password: '123456' });
    records.failures.set('create', new Error('permission-denied'));
    await model.create();
    expect(events.slice(1)).toEqual(['console.error Error creating session:', 'destructive: Error / Failed to create session. Please try again.']);
    expect(invites).toEqual([]);
  });

  it('enables Add only for typed text and Create only with a candidate and a password', () => {
    const { model } = createScreen({ emails: [] });
    expect([model.canAddCandidate(), model.canCreate()]).toEqual([false, false]);
    model.setCandidateEmail(' x ');
    expect(model.canAddCandidate()).toBe(true);
    model.addCandidate();
    expect(model.canCreate()).toBe(true);
    model.setPassword('');
    expect(model.canCreate()).toBe(false);
  });
});
