// The state a session monitor screen draws, and what it derives from it.
import type { CandidateEntry, SessionRecord } from '../sessions/session-record';
import { type Classification, classifyProcesses } from '../rules/classify-processes';
import { filterProcesses, sessionDetectionRule } from '../rules/rules';
import type { ProcessInfo, SessionApplicationGroup } from '../rules/process';
import type { RuleSet } from '../rules/rule-set';
import { historyCounts } from './history-dismissals';

export type ViewerRole = 'owner' | 'candidate' | 'unauthorised';

/** This page's own connection to the session: down, back a moment ago, or simply there. */
export type OwnConnection = 'connected' | 'reconnecting' | 'restored';

export interface ShownEmbed {
  url: string;
  title: string;
}

export interface MonitorState {
  sessionId: string;
  /** The record as last received; null before the first snapshot. */
  session: SessionRecord | null;
  /** Once set it stays for the rest of the visit. */
  error: string | null;
  loading: boolean;
  /** Null until the first record was judged. */
  role: ViewerRole | null;
  /** Before the search filter. */
  shownProcesses: readonly ProcessInfo[];
  searchText: string;
  selectedCandidateId: string | null;
  autoSelected: boolean;
  monitoredCandidate: CandidateEntry | null;
  ownCustomEntries: readonly string[];
  customEntryText: string;
  remainingSeconds: number;
  ending: boolean;
  /** Live monitor: the record's `embeddedUrl`. */
  embeddedUrl: string | null;
  /** Video monitor: the content every participant sees. */
  embeddedContent: ShownEmbed | null;
  connection: OwnConnection;
  /** A candidate's last upload of its processes failed. */
  uploadFailing: boolean;
}

export function initialMonitorState(sessionId: string): MonitorState {
  return {
    sessionId,
    session: null,
    error: null,
    loading: true,
    role: null,
    shownProcesses: [],
    searchText: '',
    selectedCandidateId: null,
    autoSelected: false,
    monitoredCandidate: null,
    ownCustomEntries: [],
    customEntryText: '',
    remainingSeconds: 0,
    ending: false,
    embeddedUrl: null,
    embeddedContent: null,
    connection: 'connected',
    uploadFailing: false,
  };
}

/** The warning shows in the last five minutes, and not once the time is up. */
export const ENDING_WARNING_SECONDS = 300;

export function sessionRules(state: Pick<MonitorState, 'session' | 'ownCustomEntries'>): RuleSet<SessionApplicationGroup> {
  return sessionDetectionRule({ recordEntries: state.session?.customSuspiciousApps ?? [], viewerEntries: state.ownCustomEntries });
}

/**
 * The shown list and the entry it comes from. Without a selection the owner
 * watches nobody and any other viewer watches their own entry; a selected
 * candidate whose entry is gone leaves an empty list.
 */
export function shownFor(
  session: SessionRecord | null,
  selectedCandidateId: string | null,
  viewerId: string,
  role: ViewerRole | null,
): Pick<MonitorState, 'shownProcesses' | 'monitoredCandidate'> {
  const candidates = session?.candidates ?? [];
  const watched = selectedCandidateId ?? (role === 'owner' ? null : viewerId);
  const entry = watched === null ? undefined : candidates.find((candidate) => candidate.userId === watched);
  return { shownProcesses: entry?.processes ?? [], monitoredCandidate: entry ?? null };
}

export interface MonitorView {
  /** The shown list after the search filter. */
  filtered: ProcessInfo[];
  classification: Classification<ProcessInfo, SessionApplicationGroup>;
  /** Recorded history across all candidates (the dismissed entries left out), or what is flagged now when nothing is recorded. */
  flaggedTotal: number;
  /** History entries the owner dismissed, counted apart. */
  dismissedTotal: number;
  /** Likewise for the monitored candidate alone. */
  monitoredSuspiciousCount: number;
  showsEndingWarning: boolean;
}

/**
 * The view of `state`. With the view of an earlier state, its filtered and
 * classified lists are kept when what they come from is the same: every
 * clock tick and most records leave the watched list as it was, and
 * classifying some hundred processes again for each was most of a redraw.
 */
export function monitorView(state: MonitorState, earlier?: { state: MonitorState; view: MonitorView }): MonitorView {
  const { filtered, classification } = earlier && sameListInputs(earlier.state, state) ? earlier.view : classifiedLists(state);
  const flaggedNow = classification.suspicious.length;
  const counts = (state.session?.candidates ?? []).map((entry) => historyCounts(state.session, entry));
  const recorded = counts.reduce((sum, { standing }) => sum + standing, 0);
  const monitoredRecorded = state.monitoredCandidate ? historyCounts(state.session, state.monitoredCandidate).standing : 0;
  return {
    filtered,
    classification,
    flaggedTotal: recorded > 0 ? recorded : flaggedNow,
    dismissedTotal: counts.reduce((sum, { dismissed }) => sum + dismissed, 0),
    monitoredSuspiciousCount: monitoredRecorded > 0 ? monitoredRecorded : flaggedNow,
    showsEndingWarning: state.remainingSeconds > 0 && state.remainingSeconds <= ENDING_WARNING_SECONDS,
  };
}

function classifiedLists(state: MonitorState): Pick<MonitorView, 'filtered' | 'classification'> {
  const filtered = filterProcesses(state.shownProcesses, state.searchText);
  return { filtered, classification: classifyProcesses(filtered, sessionRules(state)) };
}

// Each record arrives decoded afresh, so equal lists are compared by
// content; a comparison costs a fraction of a classification.
function sameListInputs(a: MonitorState, b: MonitorState): boolean {
  return (
    a.searchText === b.searchText &&
    sameTexts(a.ownCustomEntries, b.ownCustomEntries) &&
    sameTexts(a.session?.customSuspiciousApps ?? [], b.session?.customSuspiciousApps ?? []) &&
    sameProcesses(a.shownProcesses, b.shownProcesses)
  );
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  return a === b || (a.length === b.length && a.every((text, index) => text === b[index]));
}

function sameProcesses(a: readonly ProcessInfo[], b: readonly ProcessInfo[]): boolean {
  return a === b || (a.length === b.length && a.every((process, index) => process.pid === b[index].pid && process.name === b[index].name));
}
