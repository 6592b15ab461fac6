// @vitest-environment node
// The document client against a real tavrel-cloud: every operation the
// screens use, and a listener that outlives a crash of the server.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CloudProcess, cloudBinary, PROJECT_ID } from '../../testing/cloud-process.mjs';
import {
  arrayUnion,
  collection,
  createFirestore,
  deleteDoc,
  doc,
  getDoc,
  getDocs,
  limit,
  onSnapshot,
  query,
  runTransaction,
  serverTimestamp,
  setDoc,
  Timestamp,
  updateDoc,
  where,
  type DocumentSnapshot,
} from './document-client';

describe.skipIf(!cloudBinary)('document client against tavrel-cloud', () => {
  const server = new CloudProcess();
  let owner: ReturnType<typeof createFirestore>;
  let candidate: ReturnType<typeof createFirestore>;

  beforeAll(async () => {
    await server.start();
    const as = (uid: string) =>
      createFirestore({
        firestoreOrigin: server.origin,
        projectId: PROJECT_ID,
        auth: { getIdToken: async () => server.token(uid) },
      });
    owner = as('owner');
    candidate = as('candidate');
  });
  afterAll(() => server.dispose());

  const session = (id: string) => ({
    name: 'Interview',
    userId: 'owner',
    status: 'waiting',
    processes: [],
    candidateUserId: null,
    refreshRate: 1,
    createdAt: serverTimestamp(),
    id,
  });

  it('creates, reads, updates, queries and deletes session records', async () => {
    const ref = doc(owner, 'sessionJoins', 'AbCdEfGhIjKl');
    await setDoc(ref, session('AbCdEfGhIjKl'));
    const created = await getDoc(doc(candidate, 'sessionJoins', 'AbCdEfGhIjKl'));
    expect(created.exists()).toBe(true);
    expect(created.data()!.createdAt).toBeInstanceOf(Timestamp);
    expect(Math.abs((created.data()!.createdAt as Timestamp).toMillis() - Date.now())).toBeLessThan(60_000);
    expect(created.data()!.candidateUserId).toBeNull();

    await updateDoc(ref, { customSuspiciousApps: arrayUnion('discord', 'discord'), lastUpdate: Timestamp.now() });
    await updateDoc(ref, { customSuspiciousApps: arrayUnion('zoom') });
    expect((await getDoc(ref)).data()!.customSuspiciousApps).toEqual(['discord', 'zoom']);

    await expect(updateDoc(doc(owner, 'sessionJoins', 'missing'), { name: 'x' })).rejects.toMatchObject({
      code: 'not-found',
    });
    await expect(updateDoc(doc(candidate, 'sessionJoins', 'AbCdEfGhIjKl'), { password: 'x' })).rejects.toMatchObject({
      code: 'permission-denied',
    });

    const mine = await getDocs(query(collection(owner, 'sessionJoins'), where('userId', '==', 'owner'), limit(10)));
    expect(mine.docs.map((d) => d.id)).toEqual(['AbCdEfGhIjKl']);

    await deleteDoc(ref);
    expect((await getDoc(ref)).exists()).toBe(false);
  });

  it('retries a transaction that lost a race and keeps both changes', async () => {
    const ref = doc(owner, 'sessionJoins', 'counter00001');
    await setDoc(ref, { ...session('counter00001'), customSuspiciousApps: [] });
    const add = (entry: string) =>
      runTransaction(owner, async (t) => {
        const current = (await t.get(ref)).data()!.customSuspiciousApps as string[];
        t.update(ref, { customSuspiciousApps: [...current, entry] });
      });
    await Promise.all([add('a'), add('b'), add('c')]);
    expect(((await getDoc(ref)).data()!.customSuspiciousApps as string[]).sort()).toEqual(['a', 'b', 'c']);
  });

  it('keeps a listener through a crash of the server and ends on the final state', async () => {
    const ref = doc(owner, 'sessionJoins', 'listen000001');
    await setDoc(ref, session('listen000001'));
    const seen: string[] = [];
    let last: DocumentSnapshot | null = null;
    const stop = onSnapshot(doc(candidate, 'sessionJoins', 'listen000001'), (snapshot) => {
      last = snapshot;
      seen.push(String(snapshot.data()?.status));
    });
    await expect.poll(() => seen).toContain('waiting');

    await server.stop('SIGKILL');
    await server.start();
    await updateDoc(ref, { status: 'active' });
    await updateDoc(ref, { status: 'expired' });
    await expect.poll(() => last?.data()?.status, { timeout: 10_000 }).toBe('expired');
    stop();
  });
});
