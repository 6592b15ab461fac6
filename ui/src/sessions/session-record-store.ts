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
import { SESSIONS_COLLECTION, type SessionRecord } from './session-record';

export type RecordFields = Record<string, unknown>;

/**
 * Which stored version a listened record is, as the store that delivered it
 * knows it; the caller only hands it back to `rewrite`.
 */
export type RecordVersion = object;

export interface SessionRecordStore {
  /** The record now and after every change (with its version); null while it does not exist. */
  listen(
    sessionId: string,
    onRecord: (record: SessionRecord | null, version?: RecordVersion) => void,
    onError: (error: unknown) => void,
  ): () => void;
  /** Changes only the named fields; fails when the record does not exist. */
  update(sessionId: string, fields: RecordFields): Promise<void>;
  /**
   * Reads the record fresh, hands it to `change` and commits the fields it
   * returns only if nobody wrote the record in between; otherwise reads
   * again and asks again. `change` returning null writes nothing. Every
   * whole-array rewrite of `candidates` goes through here, so a rival's
   * concurrent change to another part of the array survives.
   * With `known` (the version of the latest record the listener gave), the
   * first attempt starts from that record and sends no read: the candidate
   * rewrites every second, and downloading its own record back each time
   * cost more than the write. Only a lost race reads afresh.
   */
  rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordFields | null, known?: RecordVersion): Promise<void>;
}

function recordRef(db: Firestore, sessionId: string): DocumentReference<SessionRecord> {
  return doc(db, SESSIONS_COLLECTION, sessionId) as DocumentReference<SessionRecord>;
}

export function cloudSessionRecords(db: Firestore): SessionRecordStore {
  return {
    listen: (sessionId, onRecord, onError) =>
      onSnapshot(recordRef(db, sessionId), (snapshot) => onRecord(snapshot.exists() ? snapshot.data() : null, snapshot), onError),
    update: (sessionId, fields) => updateDoc(recordRef(db, sessionId), fields),
    rewrite: (sessionId, change, known) => {
      let held = known instanceof DocumentSnapshot && known.id === sessionId ? (known as DocumentSnapshot<SessionRecord>) : null;
      return runTransaction(db, async (transaction) => {
        const ref = recordRef(db, sessionId);
        // The held state is worth one attempt only: a retry means it was stale.
        const adopted = held && transaction.adopt(held);
        held = null;
        const fresh = adopted ?? (await transaction.get(ref));
        if (!fresh.exists()) throw new FirestoreError('not-found', `No document to update: ${ref.path}`);
        const fields = change(fresh.data());
        if (fields) transaction.update(ref, fields);
      });
    },
  };
}
