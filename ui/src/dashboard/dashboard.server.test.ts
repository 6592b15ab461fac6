// @vitest-environment node
// The dashboard's list, End and Delete as the owner runs them against a
// real tavrel-cloud: the query, the over-age deletion, the expiry and the
// deletion all pass the access policy, and the store decides the order.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createFirestore, doc, getDoc, setDoc, Timestamp } from '../documents/document-client';
import { cloudSessionRecords } from '../sessions/session-record-store';
import { CloudProcess, cloudBinary, PROJECT_ID } from '../../testing/cloud-process.mjs';
import { DashboardModel } from './dashboard-model';

const MINUTE = 60_000;

describe.skipIf(!cloudBinary)("the owner's dashboard against tavrel-cloud", () => {
  const server = new CloudProcess();
  const as = (uid: string) => createFirestore({ firestoreOrigin: server.origin, projectId: PROJECT_ID, auth: { getIdToken: async () => server.token(uid) } });

  beforeAll(() => server.start());
  afterAll(() => server.dispose());

  it('lists the first ten records by id, deletes the over-age one, ends and deletes', async () => {
    const owner = as('owner');
    const other = as('other');
    const record = (db: typeof owner, userId: string, id: string, minutesOld: number) =>
      setDoc(doc(db, 'sessionJoins', id), { userId, status: 'waiting', name: id, createdAt: Timestamp.fromMillis(Date.now() - minutesOld * MINUTE) });
    // Written in descending id order, so only an order by id lists them first to last.
    const ids = Array.from({ length: 11 }, (_, i) => `Owner${String(i).padStart(7, '0')}`);
    for (const [i, id] of [...ids.entries()].reverse()) await record(owner, 'owner', id, id === ids[3] ? 61 : 40 - i);
    await record(other, 'other', 'Other0000001', 120);

    const lines: unknown[][] = [];
    const notes: string[] = [];
    const model = new DashboardModel({
      user: { uid: 'owner' },
      records: cloudSessionRecords(owner),
      invoke: (async () => undefined) as never,
      notify: (title) => void notes.push(title),
      showMessageBox: (text) => void notes.push(text),
      navigate: () => undefined,
      console: { log: (...a: unknown[]) => void lines.push(a), error: (...a: unknown[]) => void lines.push(a) },
      clock: { now: () => Date.now() },
    });
    const listed = () => model.getState().sessions.map((s) => s.id);
    const exists = async (db: typeof owner, id: string) => (await getDoc(doc(db, 'sessionJoins', id))).exists();

    await model.open();
    expect(listed()).toEqual(ids.slice(0, 10).filter((id) => id !== ids[3]));
    expect(lines).toContainEqual(['🧹 Deleting expired session: ' + ids[3]]);
    expect(await exists(owner, ids[3])).toBe(false);
    expect(await exists(other, 'Other0000001')).toBe(true);
    // The eleventh runs too, and shows above the list.
    expect(model.getState().running.map((s) => s.id)).toEqual([ids[10]]);

    await model.endSession(ids[0]);
    const ended = (await getDoc(doc(owner, 'sessionJoins', ids[0]))).data()!;
    expect(ended).toMatchObject({ status: 'expired', manuallyExpired: true, endedBy: 'owner' });
    expect(ended).not.toHaveProperty('finalProcessCount');
    expect(listed()).toEqual(ids.filter((id) => id !== ids[3]));
    expect(model.cards()[0].badge.label).toBe('Manually expired');

    await model.deleteSession(ids[0]);
    expect(await exists(owner, ids[0])).toBe(false);
    expect(notes).toEqual(['Session Expired', 'Session Deleted']);
  });
});
