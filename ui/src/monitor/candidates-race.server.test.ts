// @vitest-environment node
// The candidate's uploads and the owner's history records both rewrite the
// whole `candidates` array. Against a real tavrel-cloud, run them head to
// head and check that neither side's change is lost.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createFirestore, doc, setDoc, getDoc, serverTimestamp, Timestamp } from '../documents/document-client';
import type { SessionRecord, SuspiciousHistoryEntry } from '../sessions/session-record';
import { cloudSessionRecords, type RecordVersion } from '../sessions/session-record-store';
import { CloudServer, cloudBinary, PROJECT_ID } from '../testing/cloud-server';
import { candidateEntryChange } from './candidate-entry-change';
import { historyChange } from './history-recording';

describe.skipIf(!cloudBinary)('concurrent rewrites of candidates', () => {
  const server = new CloudServer();
  const as = (uid: string) =>
    createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, auth: { getIdToken: async () => server.token(uid) } });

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

  it('loses nothing when both sides start from a record heard before the other wrote', async () => {
    const ownerDb = as('owner');
    await setDoc(doc(ownerDb, 'sessionJoins', 'HeardHeardHe'), {
      name: 'Race',
      userId: 'owner',
      status: 'waiting',
      createdAt: serverTimestamp(),
      candidates: [{ userId: 'cand', email: 'cand@example.test', joined: true, processes: [], suspiciousProcessHistory: [] }],
    });
    const owner = cloudSessionRecords(ownerDb);
    const candidate = cloudSessionRecords(as('cand'));
    // Each side keeps the version of the first record it heard: stale from the first write on.
    const heard = (store: typeof owner) =>
      new Promise<RecordVersion>((resolve) => {
        const stop = store.listen('HeardHeardHe', (_record, version) => (stop(), resolve(version!)), () => {});
      });
    const [ownerHeard, candidateHeard] = await Promise.all([heard(owner), heard(candidate)]);
    const viewer = { uid: 'cand', email: 'cand@example.test' };
    const now = Timestamp.now();
    const rounds = 6;

    for (let round = 0; round < rounds; round++) {
      const recorded: SuspiciousHistoryEntry = { pid: String(round), name: 'cluely', detectedAt: now, sessionId: 'HeardHeardHe', candidateId: 'cand' };
      const processes = [{ pid: String(round), name: 'cluely' }];
      await Promise.all([
        candidate.rewrite('HeardHeardHe', (fresh) => candidateEntryChange(fresh, viewer, { processes }, now), candidateHeard),
        owner.rewrite('HeardHeardHe', (fresh) => historyChange(fresh, 'cand', [recorded], now), ownerHeard),
      ]);
    }

    const [entry] = ((await getDoc(doc(ownerDb, 'sessionJoins', 'HeardHeardHe'))).data() as SessionRecord).candidates!;
    expect(entry.processes).toEqual([{ pid: String(rounds - 1), name: 'cluely' }]);
    expect(entry.suspiciousProcessHistory!.map((h) => h.pid)).toEqual([...Array(rounds).keys()].map(String));
  });
});
