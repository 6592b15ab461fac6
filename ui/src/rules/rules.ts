// The three rule sets that split a process list into suspicious processes,
// applications and system processes, and group them into rows. They differ
// in how strictly Cluely is matched, which further tools count and where
// custom entries come from:
//   local detection rule     System Monitor and System Analytics pages
//   session detection rule   live and video session monitors
//   dashboard suspicion rule session cards of the dashboard (whole records)
// All of them are pure and cheap enough to run on every redraw.
import { isDashboardSuspiciousProcess, isSessionSuspicious } from './dashboard-suspicion';
import { CLUELY, INTERVIEW_CODER, runsFromCluelyBundle } from './known-tools';
import { groupLocalApplications, isLocalApplicationName } from './local-applications';
import type { SessionApplicationGroup } from './process';
import { ruleSet, type RuleSet } from './rule-set';
import { groupSessionApplications, isSessionApplicationName } from './session-applications';
import { groupSuspicious } from './suspicious-groups';

export type { ApplicationGroup, DisplayGroup, ProcessInfo, SessionApplicationGroup, StoredProcessEntry } from './process';
export type { ProcessKind, RuleSet } from './rule-set';
export type { SessionSuspicionFacts } from './dashboard-suspicion';
export { filterProcesses } from './filter-processes';
export { classifyProcesses, partitionProcesses } from './classify-processes';
export type { Classification, ProcessPartition } from './classify-processes';
export { addCustomEntry, mergeCustomEntries, normaliseCustomEntry, removeCustomEntry } from './custom-entries';
export { DEFAULT_SUSPICIOUS_APP_LABELS } from './known-tools';

// An empty entry would be found in every name and flag the whole machine;
// the screens never store one, but a session record is shared data.
function usable(entries: readonly string[]): string[] {
  return entries.filter((entry) => entry !== '');
}

function lowerCased(entries: readonly string[]): string[] {
  return entries.map((entry) => entry.toLowerCase());
}

/**
 * The local pages' rule: Cluely only from inside its bundle, Interview Coder
 * anywhere, and the page's own custom entries (kept in screen memory).
 */
export function localDetectionRule(customEntries: readonly string[]): RuleSet {
  const entries = usable(customEntries);
  const lowerEntries = lowerCased(entries);
  return ruleSet(
    {
      isSuspicious: (name, lowerName) =>
        runsFromCluelyBundle(name, lowerName) ||
        lowerName.includes(INTERVIEW_CODER) ||
        lowerEntries.some((entry) => lowerName.includes(entry)),
      isApplication: isLocalApplicationName,
    },
    {
      groupSuspicious: (suspicious) => groupSuspicious(suspicious, entries),
      groupApplications: groupLocalApplications,
    },
  );
}

export interface SessionCustomEntries {
  /** The session record's `customSuspiciousApps`, shared by everyone watching. */
  recordEntries: readonly string[];
  /** The viewer's own list, which may run ahead of (or outlive) the record's. */
  viewerEntries: readonly string[];
}

/**
 * The session monitors' rule: Cluely and Interview Coder anywhere in the
 * command line, plus the union of the record's and the viewer's entries.
 * Rows are labelled only from the record's entries, so a process flagged
 * through the viewer's list alone is counted but not listed until the
 * record catches up.
 */
export function sessionDetectionRule({ recordEntries, viewerEntries }: SessionCustomEntries): RuleSet<SessionApplicationGroup> {
  const labelEntries = usable(recordEntries);
  const lowerEntries = [...new Set(lowerCased(usable([...recordEntries, ...viewerEntries])))];
  return ruleSet(
    {
      isSuspicious: (_, lowerName) =>
        lowerName.includes(CLUELY) ||
        lowerName.includes(INTERVIEW_CODER) ||
        lowerEntries.some((entry) => lowerName.includes(entry)),
      isApplication: (_, lowerName) => isSessionApplicationName(lowerName),
    },
    {
      groupSuspicious: (suspicious) => groupSuspicious(suspicious, labelEntries),
      groupApplications: groupSessionApplications,
    },
  );
}

/**
 * The dashboard's rule judges whole session records: a recorded history, or
 * a known tool in the record's process list (Cluely from its bundle only,
 * but also general AI assistants and answer sites). It has no custom
 * entries and no rows.
 */
export const dashboardSuspicionRule = {
  isSuspicious: isDashboardSuspiciousProcess,
  isSessionSuspicious,
} as const;
