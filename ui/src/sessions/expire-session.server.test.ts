// @vitest-environment node
// The clean-up as the dashboard will run it, against a real tavrel-cloud:
// the owner's query and deletions pass the access policy, and only the
// owner's day-old expired record goes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createFirestore, doc, getDoc, setDoc } from '../documents/document-client';
import { cloudBinary, CloudProcess, PROJECT_ID } from '../../testing/cloud-process.mjs';
import { cleanUpExpiredSessions, expireSession } from './expire-session';
import { cloudSessionRecords } from './session-record-store';

const DAY = 24 * 3600_000;

describe.skipIf(!cloudBinary)('the clean-up of expired sessions against tavrel-cloud', () => {
  const server = new CloudProcess();
  const as = (uid: string) => createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, auth: { getIdToken: async () => server.token(uid) } });

  beforeAll(() => server.start());
  afterAll(() => server.dispose());

  it("deletes the owner's day-old expired records and nothing else", async () => {
    const owner = as('owner');
    const other = as('other');
    const expired = async (db: typeof owner, uid: string, id: string, expiredAt: number) => {
      await setDoc(doc(db, 'sessionJoins', id), { userId: uid, status: 'waiting', name: id });
      await expireSession({ records: cloudSessionRecords(db), clock: { now: () => expiredAt } }, { sessionId: id, trigger: 'manual', userId: uid });
    };
    await expired(owner, 'owner', 'OldExpired01', Date.now() - 2 * DAY);
    await expired(owner, 'owner', 'NewExpired01', Date.now() - 3600_000);
    await expired(other, 'other', 'OthersOld001', Date.now() - 2 * DAY);
    await setDoc(doc(owner, 'sessionJoins', 'StillWaiting'), { userId: 'owner', status: 'waiting', name: 'w' });

    const lines: unknown[][] = [];
    const console = { log: (...a: unknown[]) => void lines.push(a), error: (...a: unknown[]) => void lines.push(a) };
    expect(await cleanUpExpiredSessions(cloudSessionRecords(owner), 'owner', { now: () => Date.now() }, console)).toBe(1);
    expect(lines).toEqual([['Auto-deleted 1 expired sessions']]);
    const exists = async (db: typeof owner, id: string) => (await getDoc(doc(db, 'sessionJoins', id))).exists();
    expect(await exists(owner, 'OldExpired01')).toBe(false);
    expect(await exists(owner, 'NewExpired01')).toBe(true);
    expect(await exists(owner, 'StillWaiting')).toBe(true);
    expect(await exists(other, 'OthersOld001')).toBe(true);
  });
});
