// The three rule sets that split a process list into suspicious processes,
// applications and system processes, and group them into rows. They differ
// in how strictly Cluely is matched, which further tools count and where
// custom entries come from:
//   local detection rule     System Monitor and System Analytics pages
//   session detection rule   live and video session monitors
//   dashboard suspicion rule session cards of the dashboard (whole records)
// All of them are pure and cheap enough to run on every redraw.
import {
  type ApplicationGroup,
  type DisplayGroup,
  displayRow,
  type ProcessInfo,
  type SessionApplicationGroup,
  type StoredProcessEntry,
  upperCaseFirst,
} from './process';
import { ruleSet, type RuleSet } from './rule-set';
import { groupSessionApplications, isSessionApplicationName } from './session-applications';
import { countTextsContainingAny } from './substring-counts';

export type { ProcessKind, RuleSet } from './rule-set';

// The interview-cheating tools every screen knows without being told.
// Each is a lower-case fragment looked for in the lower-cased command line.

export const CLUELY = 'cluely';
export const INTERVIEW_CODER = 'interview coder';

export const CLUELY_LABEL = 'Cluely';
export const INTERVIEW_CODER_LABEL = 'Interview Coder';

/** The built-in entries as the live monitor lists them to the interviewer. */
export const DEFAULT_SUSPICIOUS_APP_LABELS: readonly string[] = [CLUELY_LABEL, INTERVIEW_CODER_LABEL];

/**
 * Assistants and answer sites that only the dashboard holds against a
 * session. On a live list they would flag every browser tab and editor
 * plug-in that mentions them.
 */
export const DASHBOARD_ONLY_TOOLS: readonly string[] = ['chatgpt', 'claude', 'copilot', 'stackoverflow', 'leetcode'];

/**
 * "cluely" alone turns up in harmless places (a file name, a search in the
 * arguments), so the stricter rules want the tool's own executable: a path
 * inside its bundle. The path fragments are matched case-sensitively on the
 * unchanged name, as the bundle spells them.
 */
export function runsFromCluelyBundle(name: string, lowerName: string): boolean {
  return lowerName.includes(CLUELY) && (name.includes('MacOS/Cluely') || name.includes('Frameworks/Cluely'));
}

// Which processes the local pages call applications, and their rows.
// The first "/Applications/" followed by a path segment holding ".app"; the
// greedy capture runs to the last ".app" of that segment. A bundle in a
// sub-folder (/Applications/Utilities/…) does not match, nor, the match being
// case-sensitive, does a lower-cased path: the local screens list both as
// system processes.
const BUNDLE_FILE = /\/Applications\/([^/]+\.app)/;

function bundleFileOf(name: string): string | undefined {
  return BUNDLE_FILE.exec(name)?.[1];
}

export function isLocalApplicationName(name: string): boolean {
  return BUNDLE_FILE.test(name);
}

/**
 * One row per application name (the bundle file less its first ".app"), in
 * the order names first appear, counting every process of that bundle name.
 */
export function groupLocalApplications(applications: readonly ProcessInfo[]): ApplicationGroup[] {
  const groups = new Map<string, ApplicationGroup>();
  for (const process of applications) {
    const fullAppName = bundleFileOf(process.name);
    if (fullAppName === undefined) continue;
    const cleanName = fullAppName.replace('.app', '');
    const group = groups.get(cleanName);
    if (group) group.processCount++;
    else groups.set(cleanName, displayRow(process, { cleanName, processCount: 1, fullAppName }));
  }
  return [...groups.values()];
}

// The rows of suspicious processes, one per tool or custom entry.
function labelOf(lowerName: string, labelEntries: readonly string[], lowerLabelEntries: readonly string[]): string | null {
  if (lowerName.includes(CLUELY)) return CLUELY_LABEL;
  if (lowerName.includes(INTERVIEW_CODER)) return INTERVIEW_CODER_LABEL;
  const index = lowerLabelEntries.findIndex((entry) => lowerName.includes(entry));
  return index === -1 ? null : upperCaseFirst(labelEntries[index]);
}

/** What a flagged process is shown as: its tool, or the first of `labelEntries` it names; null for neither. */
export function suspiciousLabelOf(name: string, labelEntries: readonly string[]): string | null {
  return labelOf(
    name.toLowerCase(),
    labelEntries,
    labelEntries.map((entry) => entry.toLowerCase()),
  );
}

/**
 * One row per label, in the order the labels first appear. A row shows the
 * first process with its label and counts every suspicious process whose
 * name mentions the label, whatever label that process got itself.
 *
 * Labels come from the built-in tools and then from `labelEntries` in list
 * order. A process flagged by an entry that is not among them gets no row
 * but still belongs to the suspicious list the caller counts.
 */
export function groupSuspicious(suspicious: readonly ProcessInfo[], labelEntries: readonly string[]): DisplayGroup[] {
  const lowerLabelEntries = labelEntries.map((entry) => entry.toLowerCase());
  const lowerNames = suspicious.map((process) => process.name.toLowerCase());
  const groups: DisplayGroup[] = [];
  const labels = new Set<string>();
  suspicious.forEach((process, index) => {
    const label = labelOf(lowerNames[index], labelEntries, lowerLabelEntries);
    if (label === null || labels.has(label)) return;
    labels.add(label);
    groups.push(displayRow(process, { cleanName: label, processCount: 0 }));
  });
  const counts = countTextsContainingAny(
    lowerNames,
    groups.map((group) => [group.cleanName.toLowerCase()]),
  );
  groups.forEach((group, index) => (group.processCount = counts[index]));
  return groups;
}

// The dashboard judges whole session records.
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
  return runsFromCluelyBundle(name, lowerName) || lowerName.includes(INTERVIEW_CODER) || DASHBOARD_ONLY_TOOLS.some((tool) => lowerName.includes(tool));
}

/** Whether a session card is marked suspicious. */
export function isSessionSuspicious(record: SessionSuspicionFacts): boolean {
  if (record.hasSuspiciousActivity === true) return true;
  if ((record.suspiciousProcessHistory?.length ?? 0) > 0) return true;
  return (record.processes ?? []).some(isDashboardSuspiciousProcess);
}

/**
 * The processes a search keeps: names in any letter case, pids as typed. The
 * query is not trimmed, so a blank typed on purpose still narrows the list.
 */
export function filterProcesses<P extends ProcessInfo>(processes: readonly P[], query: string): P[] {
  if (query === '') return processes.slice();
  const lowerQuery = query.toLowerCase();
  return processes.filter((process) => process.name.toLowerCase().includes(lowerQuery) || process.pid.includes(query));
}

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
        runsFromCluelyBundle(name, lowerName) || lowerName.includes(INTERVIEW_CODER) || lowerEntries.some((entry) => lowerName.includes(entry)),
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
        lowerName.includes(CLUELY) || lowerName.includes(INTERVIEW_CODER) || lowerEntries.some((entry) => lowerName.includes(entry)),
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
