// The 24-hour clean-up the dashboard runs whenever it opens: the owner's
// expired records whose expiry lies a calendar day back go, all at once.
// Failures only reach the console; the records wait for the next opening.
import { collection, deleteDoc, doc, getDocs, query, where, type Firestore, type Timestamp } from '../documents/document-client';
import { SESSIONS_COLLECTION } from './session-record';
import type { Clock } from '../lib/timers';

export interface ExpiredRecord {
  id: string;
  expiredAt?: Timestamp;
}

export interface ExpiredSessionStore {
  /** The owner's records whose status is "expired", without limit. */
  expiredSessionsOf(ownerId: string): Promise<ExpiredRecord[]>;
  remove(sessionId: string): Promise<void>;
}

/** The same local clock time on the previous calendar day: 24 hours back, or 23 or 25 across a daylight-saving change. */
export function sameTimeDayBefore(now: Date): Date {
  const day = new Date(now);
  day.setDate(day.getDate() - 1);
  return day;
}

/** Resolves with how many records went; never rejects. */
export async function cleanUpExpiredSessions(
  store: ExpiredSessionStore,
  ownerId: string,
  clock: Clock,
  console: Pick<Console, 'log' | 'error'>,
): Promise<number> {
  try {
    const cutoff = sameTimeDayBefore(new Date(clock.now())).getTime();
    const old = (await store.expiredSessionsOf(ownerId)).filter((record) => record.expiredAt !== undefined && record.expiredAt.toMillis() < cutoff);
    await Promise.all(old.map((record) => store.remove(record.id)));
    if (old.length > 0) console.log('Auto-deleted ' + old.length + ' expired sessions');
    return old.length;
  } catch (error) {
    console.error('Error during auto-cleanup:', error);
    return 0;
  }
}

export function cloudExpiredSessions(db: Firestore): ExpiredSessionStore {
  return {
    expiredSessionsOf: async (ownerId) => {
      const expired = query(collection(db, SESSIONS_COLLECTION), where('userId', '==', ownerId), where('status', '==', 'expired'));
      const snapshot = await getDocs(expired);
      return snapshot.docs.map((d) => ({ id: d.id, expiredAt: d.data().expiredAt as Timestamp | undefined }));
    },
    remove: (sessionId) => deleteDoc(doc(db, SESSIONS_COLLECTION, sessionId)),
  };
}
