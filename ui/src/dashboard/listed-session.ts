// A session record as the dashboard lists it: with its id, and with the
// fields only the dashboard reads. Any of them may be missing.
import { Timestamp } from '../documents/document-client';
import type { ProcessEntry, SessionRecord } from '../sessions/session-record';

export interface ListedSession extends SessionRecord {
  id: string;
  expiredAt?: Timestamp;
  autoExpired?: boolean;
  manuallyExpired?: boolean;
  processes?: ProcessEntry[];
}

/** When the session was created; undefined when the record has no usable `createdAt`. */
export function createdAtMillis(session: ListedSession): number | undefined {
  return session.createdAt instanceof Timestamp ? session.createdAt.toMillis() : undefined;
}

/** "ended" is never written here, but a record that has it counts as finished all the same. */
export function hasFinished(session: ListedSession): boolean {
  return session.status === 'expired' || session.status === 'ended';
}

/** Whether starting or joining another session is refused: a listed session has not finished, however old. */
export function anySessionUnfinished(sessions: readonly ListedSession[]): boolean {
  return sessions.some((session) => !hasFinished(session));
}
