// The session's question-and-answer log: the entries /askAIQuestion stores
// under the session record, listed live by their time and read once, in
// the store's own order, for the report.
import { collection, getDocs, onSnapshot, orderBy, query, type Firestore, type Timestamp } from '../documents/document-client';
import { SESSIONS_COLLECTION } from '../sessions/session-record';

export const QNA_COLLECTION = 'qna';

export interface QnaRecord {
  question?: string;
  answer?: string;
  askedBy?: string;
  createdAt?: Timestamp;
}

/** One entry of the report as the native command takes it. */
export interface QnaReportEntry {
  question: string;
  answer: string;
  askedBy: string;
  /** ISO-8601 in UTC with milliseconds, or empty when the entry has no time. */
  createdAt: string;
}

export interface QnaLog {
  /** The entries now and after every change, oldest first. */
  listen(sessionId: string, onEntries: (entries: QnaRecord[]) => void, onError: (error: unknown) => void): () => void;
  /** Every entry once, in ascending document id. */
  readAll(sessionId: string): Promise<QnaRecord[]>;
}

export function cloudQnaLog(db: Firestore): QnaLog {
  const entries = (sessionId: string) => collection<QnaRecord>(db, SESSIONS_COLLECTION, sessionId, QNA_COLLECTION);
  return {
    listen: (sessionId, onEntries, onError) =>
      onSnapshot(query(entries(sessionId), orderBy('createdAt', 'asc')), (snapshot) => onEntries(snapshot.docs.map((entry) => entry.data())), onError),
    readAll: async (sessionId) => (await getDocs(entries(sessionId))).docs.map((entry) => entry.data()),
  };
}

// Entries come only from the hosted function, which writes strings; anything
// else is reported as empty rather than refused by the native command.
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function reportEntry(record: QnaRecord): QnaReportEntry {
  return {
    question: text(record.question),
    answer: text(record.answer),
    askedBy: text(record.askedBy),
    createdAt: record.createdAt ? record.createdAt.toDate().toISOString() : '',
  };
}
