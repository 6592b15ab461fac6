// The session record as the interface reads and changes it. Its fields come
// from the schema the server's rules and the native side are built from.
import { serverTimestamp, type WithFieldValue } from '../documents/document-client';
import type { SessionRecord } from './session-record-fields.generated';

export const SESSIONS_COLLECTION = 'sessionJoins';
/** The sub-collection of a session record that holds its join records. */
export const JOINS_COLLECTION = 'joins';

export type { CandidateEntry, EmbeddedContent, IntegritySignal, ProcessEntry, SessionRecord, SuspiciousHistoryEntry } from './session-record-fields.generated';

/**
 * The fields one write sets in a session record (an update, or the write
 * that creates it): only fields of the record, each with a value of its kind
 * or a placeholder the store computes (serverTimestamp(), arrayUnion(...)).
 * The compiler is the builder: an object literal of this type can neither
 * misspell a field nor give it a value of another kind.
 */
export type RecordUpdate = { [F in keyof SessionRecord]?: WithFieldValue<Exclude<SessionRecord[F], undefined>> };

/** A record as a query lists it: with its id. */
export interface ListedSession extends SessionRecord {
  id: string;
}

export function isFinished(status: string | undefined): boolean {
  return status === 'expired';
}

// The fields every new session record starts with, monitoring or video.
/** "Session " (or "Video Session ") and the device's date in its locale's short numeric form. */
export function defaultSessionName(prefix: string, now: Date): string {
  return `${prefix} ${now.toLocaleDateString()}`;
}

export interface NewSession {
  name: string;
  passwordHash: string;
  ownerId: string;
}

/** A waiting session nobody has joined yet, stamped with the store's own time. */
export function newSessionRecord({ name, passwordHash, ownerId }: NewSession): RecordUpdate {
  return {
    name,
    password: passwordHash,
    processes: [],
    createdAt: serverTimestamp(),
    updatedAt: serverTimestamp(),
    userId: ownerId,
    isActive: false,
    status: 'waiting',
    refreshRate: 1,
    candidateJoined: false,
    sessionStarted: false,
    candidateUserId: null,
  };
}
