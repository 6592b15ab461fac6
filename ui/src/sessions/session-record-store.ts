// The one port onto the session records (the `sessionJoins` collection and
// the join records beneath them): every screen and model takes it as a
// dependency, so their tests run against the in-memory stand-in
// (fake-session-records.ts) while the app passes the cloud-backed one below.
import {
  collection,
  deleteDoc,
  doc,
  DocumentSnapshot,
  FirestoreError,
  getDoc,
  getDocs,
  limit,
  onSnapshot,
  query,
  runTransaction,
  setDoc,
  updateDoc,
  where,
  type DocumentData,
  type DocumentReference,
  type Firestore,
  type QueryConstraint,
  type WithFieldValue,
} from '../documents/document-client';
import type { HeardRecord } from './heard-record';
import { JOINS_COLLECTION, SESSIONS_COLLECTION, type ListedSession, type RecordUpdate, type SessionRecord } from './session-record';

export const RECENT_SESSIONS_LIMIT = 10;

/**
 * Which stored version a listened record is, as the store that delivered it
 * knows it; the caller only hands it back to `rewrite`.
 */
export type RecordVersion = object;

/** A whole new document; placeholders such as serverTimestamp() may stand for values. */
export type NewDocument = WithFieldValue<DocumentData>;

export interface Rewritten {
  /** Attempts that found the record changed under them before one went through. */
  lostRaces: number;
}

export interface SessionRecordStore {
  /** Writes a new session record, whole, in one write. */
  create(sessionId: string, record: RecordUpdate): Promise<void>;
  /** The record, or null when there is none. */
  read(sessionId: string): Promise<SessionRecord | null>;
  /**
   * The record now and after every change (with its version); null while it
   * does not exist. `onConnection` hears this page's own connection to the
   * store drop (false) and come back (true).
   */
  listen(
    sessionId: string,
    onRecord: (record: SessionRecord | null, version?: RecordVersion) => void,
    onError: (error: unknown) => void,
    onConnection?: (connected: boolean) => void,
  ): () => void;
  /** Changes only the named fields; fails when the record does not exist. */
  update(sessionId: string, fields: RecordUpdate): Promise<void>;
  /**
   * Reads the record fresh, hands it to `change` and commits the fields it
   * returns only if nobody wrote the record in between; otherwise reads
   * again and asks again. `change` returning null writes nothing. Every
   * whole-array rewrite of `candidates` goes through here, so a rival's
   * concurrent change to another part of the array survives.
   * With `heard` (the page's listener), no attempt downloads the record:
   * the first starts from the latest record heard, and one that lost a race
   * waits for the next, which carries the rival's write. The candidate
   * rewrites every second, and reading its own record back each time cost
   * more than the write. Only a listener that falls silent makes it read.
   */
  rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordUpdate | null, heard?: HeardRecord): Promise<Rewritten>;
  remove(sessionId: string): Promise<void>;
  /** The owner's first ten records in the store's own order, ascending record id: not the newest ten. */
  recentSessionsOf(ownerId: string): Promise<ListedSession[]>;
  /** The owner's records whose status is "expired", without limit. */
  expiredSessionsOf(ownerId: string): Promise<ListedSession[]>;
  /** The owner's records still "waiting" or "active", in ascending record id, without limit. */
  runningSessionsOf(ownerId: string): Promise<ListedSession[]>;
  hasJoinRecord(sessionId: string, joinId: string): Promise<boolean>;
  createJoinRecord(sessionId: string, joinId: string, record: NewDocument): Promise<void>;
}

// A typed id holding "/" would address some other document (a join record,
// say) rather than a session; such an id, or one longer than the store
// allows an id to be, names no session at all.
const MAX_ID_BYTES = 1500;

const RUNNING_STATUSES = ['waiting', 'active'] as const;

function namesOneDocument(id: string): boolean {
  return id !== '' && id !== '.' && id !== '..' && !id.includes('/') && new TextEncoder().encode(id).length <= MAX_ID_BYTES;
}

export function cloudSessionRecords(db: Firestore): SessionRecordStore {
  const recordRef = (sessionId: string) => doc(db, SESSIONS_COLLECTION, sessionId) as DocumentReference<SessionRecord>;
  const joinRef = (sessionId: string, joinId: string) => doc(db, SESSIONS_COLLECTION, sessionId, JOINS_COLLECTION, joinId);
  const listed = async (...constraints: QueryConstraint[]): Promise<ListedSession[]> => {
    const snapshot = await getDocs(query(collection(db, SESSIONS_COLLECTION), ...constraints));
    return snapshot.docs.map((d) => ({ ...(d.data() as SessionRecord), id: d.id }));
  };
  return {
    create: (sessionId, record) => setDoc(recordRef(sessionId), record),
    read: async (sessionId) => {
      if (!namesOneDocument(sessionId)) return null;
      const snapshot = await getDoc(recordRef(sessionId));
      return snapshot.exists() ? snapshot.data() : null;
    },
    listen: (sessionId, onRecord, onError, onConnection) =>
      onSnapshot(recordRef(sessionId), (snapshot) => onRecord(snapshot.exists() ? snapshot.data() : null, snapshot), onError, onConnection),
    update: (sessionId, fields) => updateDoc(recordRef(sessionId), fields),
    rewrite: async (sessionId, change, heard) => {
      const ref = recordRef(sessionId);
      let attempts = 0;
      let tried: RecordVersion | undefined;
      await runTransaction(db, async (transaction) => {
        attempts++;
        const held = attempts === 1 ? heard?.latest() : await heard?.next(tried);
        const adopted = held instanceof DocumentSnapshot && held.id === sessionId && transaction.adopt(held as DocumentSnapshot<SessionRecord>);
        if (adopted) tried = held;
        const fresh = adopted || (await transaction.get(ref));
        if (!fresh.exists()) throw new FirestoreError('not-found', `No document to update: ${ref.path}`);
        const fields = change(fresh.data());
        if (fields) transaction.update(ref, fields);
      });
      return { lostRaces: attempts - 1 };
    },
    remove: (sessionId) => deleteDoc(recordRef(sessionId)),
    recentSessionsOf: (ownerId) => listed(where('userId', '==', ownerId), limit(RECENT_SESSIONS_LIMIT)),
    expiredSessionsOf: (ownerId) => listed(where('userId', '==', ownerId), where('status', '==', 'expired')),
    runningSessionsOf: async (ownerId) => {
      const [waiting, active] = await Promise.all(RUNNING_STATUSES.map((status) => listed(where('userId', '==', ownerId), where('status', '==', status))));
      return [...waiting, ...active].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    },
    hasJoinRecord: async (sessionId, joinId) => (await getDoc(joinRef(sessionId, joinId))).exists(),
    createJoinRecord: (sessionId, joinId, record) => setDoc(joinRef(sessionId, joinId), record),
  };
}
