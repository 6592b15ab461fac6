// What the session screens need from the document store, as one small port:
// the monitors take it as a dependency so their tests can run against an
// in-memory record, while the app passes the cloud-backed one below.
import {
  doc,
  DocumentSnapshot,
  FirestoreError,
  onSnapshot,
  runTransaction,
  updateDoc,
  type DocumentReference,
  type Firestore,
} from '../documents/document-client';
import type { HeardRecord } from './heard-record';
import { SESSIONS_COLLECTION, type RecordUpdate, type SessionRecord } from './session-record';

/**
 * Which stored version a listened record is, as the store that delivered it
 * knows it; the caller only hands it back to `rewrite`.
 */
export type RecordVersion = object;

export interface SessionRecordStore {
  /** The record now and after every change (with its version); null while it does not exist. */
  listen(sessionId: string, onRecord: (record: SessionRecord | null, version?: RecordVersion) => void, onError: (error: unknown) => void): () => void;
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
}

export interface Rewritten {
  /** Attempts that found the record changed under them before one went through. */
  lostRaces: number;
}

function recordRef(db: Firestore, sessionId: string): DocumentReference<SessionRecord> {
  return doc(db, SESSIONS_COLLECTION, sessionId) as DocumentReference<SessionRecord>;
}

export function cloudSessionRecords(db: Firestore): SessionRecordStore {
  return {
    listen: (sessionId, onRecord, onError) =>
      onSnapshot(recordRef(db, sessionId), (snapshot) => onRecord(snapshot.exists() ? snapshot.data() : null, snapshot), onError),
    update: (sessionId, fields) => updateDoc(recordRef(db, sessionId), fields),
    rewrite: async (sessionId, change, heard) => {
      const ref = recordRef(db, sessionId);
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
  };
}
