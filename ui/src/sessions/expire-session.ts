// The one way a session ends, whoever ends it (a monitor's end button, its
// countdown, the dashboard), and the time limit that makes the countdown.
import { Timestamp } from '../documents/document-client';
import type { RecordUpdate } from './session-record';
import type { Clock } from '../lib/timers';
import type { SessionRecordStore } from './session-record-store';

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
