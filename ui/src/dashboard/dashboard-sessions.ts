// What the dashboard needs from the document store: the owner's recent
// records for the list, and the expired ones and deletions for the clean-up.
import { collection, getDocs, limit, query, where, type Firestore } from '../documents/document-client';
import { cloudExpiredSessions, type ExpiredSessionStore } from '../sessions/expired-session-cleanup';
import { SESSIONS_COLLECTION, type SessionRecord } from '../sessions/session-record';
import type { ListedSession } from './listed-session';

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
