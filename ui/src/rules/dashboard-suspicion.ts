import { DASHBOARD_ONLY_TOOLS, INTERVIEW_CODER, runsFromCluelyBundle } from './known-tools';
import type { StoredProcessEntry } from './process';

/** The parts of a session record the dashboard judges it by; a record may lack any of them. */
export interface SessionSuspicionFacts {
  hasSuspiciousActivity?: boolean | null;
  suspiciousProcessHistory?: readonly unknown[] | null;
  processes?: readonly (StoredProcessEntry | null | undefined)[] | null;
}

/** The dashboard's test of one process entry; an entry without a name is judged as an empty one. */
export function isDashboardSuspiciousProcess(process: StoredProcessEntry | null | undefined): boolean {
  const name = process?.name ?? '';
  const lowerName = name.toLowerCase();
  return (
    runsFromCluelyBundle(name, lowerName) ||
    lowerName.includes(INTERVIEW_CODER) ||
    DASHBOARD_ONLY_TOOLS.some((tool) => lowerName.includes(tool))
  );
}

/** Whether a session card is marked suspicious. */
export function isSessionSuspicious(record: SessionSuspicionFacts): boolean {
  if (record.hasSuspiciousActivity === true) return true;
  if ((record.suspiciousProcessHistory?.length ?? 0) > 0) return true;
  return (record.processes ?? []).some(isDashboardSuspiciousProcess);
}
