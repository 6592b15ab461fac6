// The one way a session ends, whoever ends it (a monitor's end button, its
// countdown, the dashboard), the time limit that makes the countdown, and
// the clean-up that removes ended records a day later.
import { Timestamp } from '../documents/document-client';
import type { ListedSession, RecordUpdate } from './session-record';
import type { Clock } from '../lib/timers';
import type { SessionRecordStore } from './session-record-store';
import type { Logger } from '../lib/logger';

export const SESSION_TIME_LIMIT_SECONDS = 60 * 60;

export type ExpireTrigger = 'manual' | 'automatic';

export interface ExpireRequest {
  sessionId: string;
  trigger: ExpireTrigger;
  /** The user on whose page the session ends, owner or candidate. */
  userId: string;
  /** Given only by monitor pages: what they showed at that moment. */
  finalProcessCount?: number;
  wasSuspicious?: boolean;
}

export interface ExpireDependencies {
  records: Pick<SessionRecordStore, 'update'>;
  clock: Clock;
}

/**
 * One field-level update, so a second expiry from the other side (both
 * countdowns run out together) simply lands on top: the later `expiredAt`
 * and `endedBy` stay and both trigger flags may end up set.
 */
export function expireSession({ records, clock }: ExpireDependencies, request: ExpireRequest): Promise<void> {
  const now = Timestamp.fromMillis(clock.now());
  const fields: RecordUpdate = {
    status: 'expired',
    expiredAt: now,
    endedBy: request.userId,
    lastUpdate: now,
    ...(request.trigger === 'manual' ? { manuallyExpired: true } : { autoExpired: true }),
  };
  if (request.finalProcessCount !== undefined) fields.finalProcessCount = request.finalProcessCount;
  if (request.wasSuspicious !== undefined) fields.wasSuspicious = request.wasSuspicious;
  return records.update(request.sessionId, fields);
}

/** Whole seconds left of the session's hour, never below 0. */
export function remainingSeconds(createdAtMillis: number, nowMillis: number): number {
  const elapsed = Math.floor((nowMillis - createdAtMillis) / 1000);
  return Math.max(0, SESSION_TIME_LIMIT_SECONDS - elapsed);
}

/**
 * Lets one expiry run at a time on a page: a second press or the countdown
 * firing while the first write is out does nothing. The page keeps the
 * guard closed after a success (it is leaving) and opens it again after a
 * failure so the session can be ended again.
 */
export class ExpireGuard {
  private busy = false;

  get running(): boolean {
    return this.busy;
  }

  /** Runs `task` unless one is already running; resolves false when it was turned away. */
  async run(task: () => Promise<'keep-closed' | 'reopen'>): Promise<boolean> {
    if (this.busy) return false;
    this.busy = true;
    try {
      if ((await task()) === 'reopen') this.busy = false;
    } catch (error) {
      this.busy = false;
      throw error;
    }
    return true;
  }
}

// The 24-hour clean-up the dashboard runs whenever it opens: the owner's
// expired records whose expiry lies a calendar day back go, all at once.
// Failures only reach the console; the records wait for the next opening.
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
  /** Asked first about each record; false keeps it (its evidence could not be saved, say). */
  mayRemove: (record: ListedSession) => Promise<boolean> = async () => true,
): Promise<number> {
  try {
    const cutoff = sameTimeDayBefore(new Date(clock.now())).getTime();
    const due = (await store.expiredSessionsOf(ownerId)).filter((record) => record.expiredAt !== undefined && record.expiredAt.toMillis() < cutoff);
    const allowed = await Promise.all(due.map((record) => mayRemove(record)));
    const old = due.filter((_, index) => allowed[index]);
    await Promise.all(old.map((record) => store.remove(record.id)));
    if (old.length > 0) console.log('Auto-deleted ' + old.length + ' expired sessions');
    return old.length;
  } catch (error) {
    console.error('Error during auto-cleanup:', error);
    return 0;
  }
}
