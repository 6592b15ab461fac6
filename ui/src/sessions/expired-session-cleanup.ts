// The 24-hour clean-up the dashboard runs whenever it opens: the owner's
// expired records whose expiry lies a calendar day back go, all at once.
// Failures only reach the console; the records wait for the next opening.
import type { Logger } from '../lib/logger';
import type { Clock } from '../lib/timers';
import type { SessionRecordStore } from './session-record-store';

/** The same local clock time on the previous calendar day: 24 hours back, or 23 or 25 across a daylight-saving change. */
export function sameTimeDayBefore(now: Date): Date {
  const day = new Date(now);
  day.setDate(day.getDate() - 1);
  return day;
}

/** Resolves with how many records went; never rejects. */
export async function cleanUpExpiredSessions(
  store: Pick<SessionRecordStore, 'expiredSessionsOf' | 'remove'>,
  ownerId: string,
  clock: Clock,
  console: Pick<Logger, 'log' | 'error'>,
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
