// What the session screens need from the document store, as one small port:
// the monitors take it as a dependency so their tests can run against an
// in-memory record, while the app passes the cloud-backed one below.
import {
  doc,
  FirestoreError,
  onSnapshot,
  runTransaction,
  updateDoc,
  type DocumentReference,
  type Firestore,
} from '../cloud/document-client';
import { SESSIONS_COLLECTION, type SessionRecord } from './session-record';

export type RecordFields = Record<string, unknown>;

export interface SessionRecordStore {
  /** The record now and after every change; null while it does not exist. */
  listen(sessionId: string, onRecord: (record: SessionRecord | null) => void, onError: (error: unknown) => void): () => void;
  /** Changes only the named fields; fails when the record does not exist. */
  update(sessionId: string, fields: RecordFields): Promise<void>;
  /**
   * Reads the record fresh, hands it to `change` and commits the fields it
   * returns only if nobody wrote the record in between; otherwise reads
   * again and asks again. `change` returning null writes nothing. Every
   * whole-array rewrite of `candidates` goes through here, so a rival's
   * concurrent change to another part of the array survives.
   */
  rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordFields | null): Promise<void>;
}

function recordRef(db: Firestore, sessionId: string): DocumentReference<SessionRecord> {
  return doc(db, SESSIONS_COLLECTION, sessionId) as DocumentReference<SessionRecord>;
}

export function cloudSessionRecords(db: Firestore): SessionRecordStore {
  return {
    listen: (sessionId, onRecord, onError) =>
      onSnapshot(recordRef(db, sessionId), (snapshot) => onRecord(snapshot.exists() ? snapshot.data() : null), onError),
    update: (sessionId, fields) => updateDoc(recordRef(db, sessionId), fields),
    rewrite: (sessionId, change) =>
      runTransaction(db, async (transaction) => {
        const ref = recordRef(db, sessionId);
        const fresh = await transaction.get(ref);
        if (!fresh.exists()) throw new FirestoreError('not-found', `No document to update: ${ref.path}`);
        const fields = change(fresh.data());
        if (fields) transaction.update(ref, fields);
      }),
  };
}
