// Integrity signals as the pages handle them: the candidate's page turns the
// native check's answer into its entry's `integritySignals`, each keeping the
// moment it was first seen; the owner's page adds new ones to the entry's
// `integrityHistory`, which only grows; both monitors draw the section.
import type { Timestamp } from '../documents/document-client';
import type { CandidateEntry, IntegritySignal } from '../sessions/session-record';

/** One signal as `check_integrity` answers it: everything but when it was first seen. */
export type CheckedSignal = Omit<IntegritySignal, 'firstSeen'>;

export interface IntegrityCheckAnswer {
  catalogVersion: string;
  signals: CheckedSignal[];
}

export type Severity = 'alert' | 'warning' | 'notice' | 'state';

/** The signals of this look, each first seen when the entry's earlier signal of that key was. */
export function signalsSeen(checked: readonly CheckedSignal[], earlier: readonly IntegritySignal[] | undefined, now: Timestamp): IntegritySignal[] {
  const firstSeen = new Map((earlier ?? []).map((signal) => [signal.key, signal.firstSeen]));
  return checked.map((signal) => ({ ...signal, firstSeen: firstSeen.get(signal.key) ?? now }));
}

/** The entry's signals its history does not hold yet; states (typing) are never history. */
export function newIntegrityHistory(entry: CandidateEntry): IntegritySignal[] {
  const known = new Set((entry.integrityHistory ?? []).map((signal) => signal.key));
  return (entry.integritySignals ?? []).filter((signal) => signal.severity !== 'state' && !known.has(signal.key));
}

/** What `historyChange` appends, leaving out what a rival writer recorded meanwhile. */
export function missingFromHistory(history: readonly IntegritySignal[] | undefined, additions: readonly IntegritySignal[]): IntegritySignal[] {
  const known = new Set((history ?? []).map((signal) => signal.key));
  return additions.filter((signal) => !known.has(signal.key));
}

export interface IntegrityRow {
  signal: IntegritySignal;
  /** Shown by the candidate's machine now; otherwise kept from earlier. */
  live: boolean;
}

const SEVERITY_ORDER: Record<string, number> = { alert: 0, warning: 1, notice: 2, state: 3 };

/** The section's rows: what the machine shows now, then what it showed earlier and no longer does, most severe first in each. */
export function integrityRows(entry: CandidateEntry | null): IntegrityRow[] {
  if (!entry) return [];
  const live = entry.integritySignals ?? [];
  const liveKeys = new Set(live.map((signal) => signal.key));
  const bySeverity = (a: IntegrityRow, b: IntegrityRow) => (SEVERITY_ORDER[a.signal.severity] ?? 9) - (SEVERITY_ORDER[b.signal.severity] ?? 9);
  const now = live.map((signal) => ({ signal, live: true })).sort(bySeverity);
  const earlier = (entry.integrityHistory ?? [])
    .filter((signal) => !liveKeys.has(signal.key))
    .map((signal) => ({ signal, live: false }))
    .sort(bySeverity);
  return [...now, ...earlier];
}

/** The badge a severity carries. */
export function severityLabel(severity: string): string {
  if (severity === 'alert') return 'ALERT';
  if (severity === 'warning') return 'WARNING';
  if (severity === 'state') return 'NOW';
  return 'NOTICE';
}
