// @vitest-environment node
// The candidate's uploads and the owner's history records both rewrite the
// whole `candidates` array. Against a real tavrel-cloud, run them head to
// head and check that neither side's change is lost.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createFirestore, doc, getDoc, serverTimestamp, setDoc, Timestamp } from '../documents/document-client';
import type { SessionRecord, SuspiciousHistoryEntry } from '../sessions/session-record';
import { HeardRecord } from '../sessions/heard-record';
import { cloudSessionRecords } from '../sessions/session-record-store';
import { globalTimers } from '../lib/timers';
import { cloudBinary, CloudProcess, PROJECT_ID } from '../../testing/cloud-process.mjs';
import { candidateEntryChange, historyChange } from './candidate-entry-change';

describe.skipIf(!cloudBinary)('concurrent rewrites of candidates', () => {
  const server = new CloudProcess();
  const as = (uid: string) => createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, auth: { getIdToken: async () => server.token(uid) } });

  beforeAll(() => server.start());
  afterAll(() => server.dispose());

  it('keeps every upload and every history entry when both sides write at once', async () => {
    const ownerDb = as('owner');
    await setDoc(doc(ownerDb, 'sessionJoins', 'RaceRaceRace'), {
      name: 'Race',
      userId: 'owner',
      status: 'waiting',
      processes: [],
      createdAt: serverTimestamp(),
      candidates: [{ userId: 'cand', email: 'cand@example.test', joined: true, processes: [], suspiciousProcessHistory: [] }],
    });
    const owner = cloudSessionRecords(ownerDb);
    const candidate = cloudSessionRecords(as('cand'));
    const viewer = { uid: 'cand', email: 'cand@example.test' };
    const now = Timestamp.now();
    const rounds = 8;

    for (let round = 0; round < rounds; round++) {
      const recorded: SuspiciousHistoryEntry = { pid: String(round), name: 'cluely', detectedAt: now, sessionId: 'RaceRaceRace', candidateId: 'cand' };
      await Promise.all([
        candidate.rewrite('RaceRaceRace', (fresh) => candidateEntryChange(fresh, viewer, { processes: [{ pid: String(round), name: 'cluely' }] }, now)),
        owner.rewrite('RaceRaceRace', (fresh) => historyChange(fresh, 'cand', [recorded], now)),
      ]);
    }

    const final = (await getDoc(doc(ownerDb, 'sessionJoins', 'RaceRaceRace'))).data() as SessionRecord;
    const [entry] = final.candidates!;
    expect(entry.processes).toEqual([{ pid: String(rounds - 1), name: 'cluely' }]);
    expect(entry.suspiciousProcessHistory!.map((h) => h.pid)).toEqual([...Array(rounds).keys()].map(String));
  });

  // Heard once, each side's record is stale from the first write on and a
  // lost race waits in vain, then reads; heard live, the next record comes
  // and nobody reads (the wait is long, so a busy machine cannot make it read).
  it.each([
    { hearing: 'once', reads: 'some' },
    { hearing: 'live', reads: 'none' },
  ])('loses nothing when both sides rewrite the record they heard $hearing', async ({ hearing, reads }) => {
    const id = hearing === 'once' ? 'HeardOnceHer' : 'HeardLiveHer';
    const sent: string[] = [];
    const counted: typeof fetch = (url, init) => (sent.push(String(url)), fetch(url, init));
    const db = (uid: string) =>
      createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, fetch: counted, auth: { getIdToken: async () => server.token(uid) } });
    const ownerDb = db('owner');
    await setDoc(doc(ownerDb, 'sessionJoins', id), {
      name: 'Race',
      userId: 'owner',
      status: 'waiting',
      createdAt: serverTimestamp(),
      candidates: [{ userId: 'cand', email: 'cand@example.test', joined: true, processes: [], suspiciousProcessHistory: [] }],
    });
    const owner = cloudSessionRecords(ownerDb);
    const candidate = cloudSessionRecords(db('cand'));
    const stops: (() => void)[] = [];
    const heard = (store: typeof owner) =>
      new Promise<HeardRecord>((resolve) => {
        const record = new HeardRecord(globalTimers, hearing === 'once' ? 50 : 30000);
        const stop = store.listen(
          id,
          (_record, version) => {
            record.hear(version);
            if (hearing === 'once') stop();
            resolve(record);
          },
          () => {},
        );
        stops.push(stop);
      });
    const [ownerHeard, candidateHeard] = await Promise.all([heard(owner), heard(candidate)]);
    const viewer = { uid: 'cand', email: 'cand@example.test' };
    const now = Timestamp.now();
    const rounds = 6;

    for (let round = 0; round < rounds; round++) {
      const recorded: SuspiciousHistoryEntry = { pid: String(round), name: 'cluely', detectedAt: now, sessionId: id, candidateId: 'cand' };
      const processes = [{ pid: String(round), name: 'cluely' }];
      await Promise.all([
        candidate.rewrite(id, (fresh) => candidateEntryChange(fresh, viewer, { processes }, now), candidateHeard),
        owner.rewrite(id, (fresh) => historyChange(fresh, 'cand', [recorded], now), ownerHeard),
      ]);
    }
    for (const stop of stops) stop();

    const [entry] = ((await getDoc(doc(ownerDb, 'sessionJoins', id))).data() as SessionRecord).candidates!;
    expect(entry.processes).toEqual([{ pid: String(rounds - 1), name: 'cluely' }]);
    expect(entry.suspiciousProcessHistory!.map((h) => h.pid)).toEqual([...Array(rounds).keys()].map(String));
    const batchGets = sent.filter((url) => url.endsWith(':batchGet')).length;
    expect(reads === 'none' ? batchGets === 0 : batchGets > 0).toBe(true);
  });
});
