// @vitest-environment node
// The owner creates a session and the candidate joins it, each through the
// screen's own model and as themselves against a real tavrel-cloud, so the
// access policy has its say on every write; the owner's waiting room then
// hears the join and starts monitoring.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createFirestore, doc, getDoc, Timestamp } from '../documents/document-client';
import { CloudProcess, cloudBinary, PROJECT_ID } from '../../testing/cloud-process.mjs';
import { CreateSessionModel } from './create-session-model';
import { joinDay, JoinSessionModel } from './join-session-model';
import { cloudSessionRecords } from './session-record-store';
import type { Timers } from '../lib/timers';
import { consoleLogger } from '../lib/logger';
import { WaitingRoomModel } from './waiting-room-model';

// The countdown and the pause before leaving are the unit tests' business.
const idleTimers: Timers = { setTimeout: () => 0 as never, clearTimeout: () => undefined, setInterval: () => 0 as never, clearInterval: () => undefined };
const clock = { now: () => Date.now() };

describe.skipIf(!cloudBinary)('a session from creation to start against tavrel-cloud', () => {
  const server = new CloudProcess();
  const as = (uid: string) => createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, auth: { getIdToken: async () => server.token(uid) } });

  beforeAll(() => server.start());
  afterAll(() => server.dispose());

  it.each([
    ['holding a "/"', 'AbCdEfGhIjKl/joins/x'],
    ['longer than the store allows', 'A'.repeat(5000)],
  ])("reads no record, rather than the store's refusal, for an id %s", async (_, sessionId) => {
    expect(await cloudSessionRecords(as('cand')).read(sessionId)).toBeNull();
  });

  it('creates, joins and starts a session, each write accepted for who makes it', async () => {
    const ownerDb = as('owner');
    const paths: string[] = [];
    const notes: string[] = [];
    const invites: unknown[] = [];
    const notify = (title: string) => void notes.push(title);
    const navigate = (path: string) => void paths.push(path);

    const create = new CreateSessionModel({
      user: { uid: 'owner', displayName: 'Olga' },
      records: cloudSessionRecords(ownerDb),
      invoke: (async (_: string, args: unknown) => void invites.push(args)) as never,
      notify,
      navigate,
      console: consoleLogger,
      clock,
    });
    create.setCandidateEmail('Cand@Example.test');
    create.setPassword('secret1');
    await create.create();
    expect(notes).toEqual(['Session Created']);
    const sessionId = paths[0].replace('/session-waiting/', '');
    expect(sessionId).toMatch(/^[A-Za-z0-9]{12}$/);
    const created = (await getDoc(doc(ownerDb, 'sessionJoins', sessionId))).data()!;
    expect(created.password).toMatch(/^\$2b\$10\$/);
    expect(created.createdAt).toBeInstanceOf(Timestamp);
    expect(created).toMatchObject({ status: 'waiting', userId: 'owner', expectedCandidateEmail: 'cand@example.test', candidateUserId: null });

    const room = new WaitingRoomModel({
      sessionId,
      monitorPath: `/monitor/${sessionId}`,
      records: cloudSessionRecords(ownerDb),
      notify,
      navigate,
      console: consoleLogger,
      timers: idleTimers,
      clock,
      copyText: async () => undefined,
    });
    const joinHeard = new Promise<void>((resolve) => room.subscribe(() => room.getState().record?.candidateJoined && resolve()));
    room.open();

    const candidateDb = as('cand');
    const join = new JoinSessionModel({
      user: { uid: 'cand', email: 'cand@example.test' },
      records: cloudSessionRecords(candidateDb),
      invoke: (async () => Promise.reject('the native side is not running here')) as never,
      navigate,
      console: { error: consoleLogger.error, warn: () => undefined },
      clock,
    });
    join.setSessionId(` ${sessionId} `);
    join.setPassword('secret1');
    await join.join();
    expect(join.getState().message).toBeNull();
    expect(paths.at(-1)).toBe(`/monitor/${sessionId}`);
    const day = joinDay(new Date());
    const joinRecord = await getDoc(doc(candidateDb, 'sessionJoins', sessionId, 'joins', `cand_${sessionId}_${day}`));
    expect(joinRecord.data()).toMatchObject({ userId: 'cand', sessionId, date: day });

    await joinHeard;
    expect(room.getState().counting).toBe(true);
    await room.startMonitoring();
    room.close();
    expect(notes.at(-1)).toBe('Monitoring Started');
    const started = (await getDoc(doc(ownerDb, 'sessionJoins', sessionId))).data()!;
    expect(started).toMatchObject({
      status: 'active',
      sessionStarted: true,
      isActive: true,
      candidateJoined: true,
      candidateUserId: 'cand',
      name: created.name,
    });
  });
});
