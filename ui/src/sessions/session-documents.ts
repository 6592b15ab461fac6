// What creating and joining a session need from the document store, as one
// small port: the screens' tests run against the in-memory stand-in, the
// app against the cloud-backed one below.
import { doc, getDoc, setDoc, type DocumentData, type Firestore, type WithFieldValue } from '../documents/document-client';
import { JOINS_COLLECTION, SESSIONS_COLLECTION, type RecordUpdate, type SessionRecord } from './session-record';
import { cloudSessionRecords, type SessionRecordStore } from './session-record-store';

/** A whole new document; placeholders such as serverTimestamp() may stand for values. */
export type NewDocument = WithFieldValue<DocumentData>;

export interface SessionDocuments {
  /** Writes a new session record, whole, in one write. */
  create(sessionId: string, record: RecordUpdate): Promise<void>;
  /** The record, or null when there is none. */
  read(sessionId: string): Promise<SessionRecord | null>;
  /** Changes only the named fields; fails when the record does not exist (SessionRecordStore.update). */
  update: SessionRecordStore['update'];
  /** The fields `change` makes of the record as it is at the moment of writing (SessionRecordStore.rewrite). */
  rewrite: SessionRecordStore['rewrite'];
  hasJoinRecord(sessionId: string, joinId: string): Promise<boolean>;
  createJoinRecord(sessionId: string, joinId: string, record: NewDocument): Promise<void>;
}

// A typed id holding "/" would address some other document (a join record,
// say) rather than a session; such an id names no session at all.
function namesOneDocument(id: string): boolean {
  return id !== '' && id !== '.' && id !== '..' && !id.includes('/');
}

export function cloudSessionDocuments(db: Firestore): SessionDocuments {
  const recordRef = (sessionId: string) => doc<SessionRecord>(db, SESSIONS_COLLECTION, sessionId);
  const joinRef = (sessionId: string, joinId: string) => doc(db, SESSIONS_COLLECTION, sessionId, JOINS_COLLECTION, joinId);
  const records = cloudSessionRecords(db);
  return {
    create: (sessionId, record) => setDoc(doc(db, SESSIONS_COLLECTION, sessionId), record),
    read: async (sessionId) => {
      if (!namesOneDocument(sessionId)) return null;
      const snapshot = await getDoc(recordRef(sessionId));
      return snapshot.exists() ? snapshot.data() : null;
    },
    update: records.update,
    rewrite: records.rewrite,
    hasJoinRecord: async (sessionId, joinId) => (await getDoc(joinRef(sessionId, joinId))).exists(),
    createJoinRecord: (sessionId, joinId, record) => setDoc(joinRef(sessionId, joinId), record),
  };
}
