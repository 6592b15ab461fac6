// The dashboard's clean-up removes records by itself (an over-age one on
// the list load, an expired one a day later), and a removed record takes
// its history with it. So before it removes one with anything flagged, the
// session's evidence report is saved beside the others and the owner told
// where; a report that cannot be saved keeps the record.
import type { Invoke } from '../bridge/invoke';
import type { Logger } from '../lib/logger';
import type { Notify } from '../lib/notify';
import type { Clock } from '../lib/timers';
import { saveEvidenceReport } from '../monitor/session-report-export';
import type { ListedSession } from '../sessions/session-record';

export function hasFlaggedHistory(record: ListedSession): boolean {
  return (record.suspiciousProcessHistory?.length ?? 0) > 0 || (record.candidates ?? []).some((entry) => (entry.suspiciousProcessHistory?.length ?? 0) > 0);
}

export interface EvidenceKeeping {
  invoke: Invoke;
  notify: Notify;
  clock: Clock;
  console: Pick<Logger, 'error'>;
  ownerEmail: string | null;
}

/** Whether the record may go: true once its evidence is saved, or when it has none. */
export async function keepEvidenceBeforeRemoval(record: ListedSession, keeping: EvidenceKeeping): Promise<boolean> {
  if (!hasFlaggedHistory(record)) return true;
  try {
    const path = await saveEvidenceReport(keeping.invoke, record.id, record, keeping.ownerEmail, keeping.clock.now());
    keeping.notify('Evidence Kept', `The report of "${record.name || record.id}" was saved at ${path} before the session was removed.`);
    return true;
  } catch (error) {
    keeping.console.error('Error keeping the evidence of a session before removing it; it stays:', record.id, error);
    return false;
  }
}
