// What the dashboard needs from the document store: the owner's recent
// records for the list, and the expired ones and deletions for the clean-up.
import { collection, getDocs, limit, query, where, type Firestore, Timestamp } from '../documents/document-client';
import { cloudExpiredSessions, type ExpiredSessionStore } from '../sessions/expired-session-cleanup';
import type { ProcessInfo } from '../rules/process';
import { SESSIONS_COLLECTION, type SessionRecord } from '../sessions/session-record';

export const RECENT_SESSIONS_LIMIT = 10;

export interface DashboardSessionStore extends ExpiredSessionStore {
  /** The owner's first ten records in the store's own order, ascending record id: not the newest ten. */
  recentSessionsOf(ownerId: string): Promise<ListedSession[]>;
}

export function cloudDashboardSessions(db: Firestore): DashboardSessionStore {
  return {
    ...cloudExpiredSessions(db),
    recentSessionsOf: async (ownerId) => {
      const recent = query(collection(db, SESSIONS_COLLECTION), where('userId', '==', ownerId), limit(RECENT_SESSIONS_LIMIT));
      const snapshot = await getDocs(recent);
      return snapshot.docs.map((d) => ({ ...(d.data() as SessionRecord), id: d.id }));
    },
  };
}

// A session record as the dashboard lists it: with its id, and with the
// fields only the dashboard reads. Any of them may be missing.

export interface ListedSession extends SessionRecord {
  id: string;
  expiredAt?: Timestamp;
  autoExpired?: boolean;
  manuallyExpired?: boolean;
  processes?: ProcessInfo[];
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
