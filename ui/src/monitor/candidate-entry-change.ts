// How the pages change a candidate's entry of `candidates`: the candidate's
// page its own entry (joined, processes), the owner's page the entry's
// history of flagged processes. Each change is applied to the record as read
// inside a transaction, not to the page's last snapshot, so what the other
// side wrote meanwhile survives.
import { arrayUnion, type Timestamp } from '../documents/document-client';
import type { CandidateEntry, IntegritySignal, ProcessEntry, RecordUpdate, SessionRecord, SuspiciousHistoryEntry } from '../sessions/session-record';
import { missingFromHistory } from '../integrity/integrity-signals';
import type { MonitorViewer } from './session-monitor-services';
import type { RuleSet } from '../rules/rule-set';

export type CandidateEntryChanges = Partial<Pick<CandidateEntry, 'joined' | 'processes' | 'integritySignals'>>;

export function candidateEntryChange(fresh: SessionRecord, viewer: MonitorViewer, changes: CandidateEntryChanges, now: Timestamp): RecordUpdate {
  const candidates = fresh.candidates ?? [];
  if (candidates.some((entry) => entry.userId === viewer.uid)) {
    return {
      candidates: candidates.map((entry) => (entry.userId === viewer.uid ? { ...entry, ...changes, lastUpdate: now } : entry)),
      lastUpdate: now,
    };
  }
  const added: CandidateEntry = { userId: viewer.uid, email: viewer.email ?? '', joined: true, lastUpdate: now, ...changes };
  return { candidates: arrayUnion(added), lastUpdate: now };
}

// The owner's record of flagged processes: once per distinct `name` and
// `pid`, so a tool restarted under a new pid is recorded again.
const keyOf = ({ name, pid }: ProcessEntry): string => `${pid}\u0000${name}`;

/** The entry's flagged processes its history does not hold yet, as history entries, in list order. */
export function newHistoryEntries(entry: CandidateEntry, rules: Pick<RuleSet, 'isSuspicious'>, sessionId: string, now: Timestamp): SuspiciousHistoryEntry[] {
  const known = new Set((entry.suspiciousProcessHistory ?? []).map(keyOf));
  const additions: SuspiciousHistoryEntry[] = [];
  for (const process of entry.processes ?? []) {
    if (!rules.isSuspicious(process) || known.has(keyOf(process))) continue;
    known.add(keyOf(process));
    additions.push({ pid: process.pid, name: process.name, detectedAt: now, sessionId, candidateId: entry.userId });
  }
  return additions;
}

/**
 * Appends `additions` to the candidate's history in the freshly read record,
 * leaving out what a rival writer recorded meanwhile. Null when nothing is
 * left to write (or the candidate's entry is gone).
 */
export function historyChange(
  fresh: SessionRecord,
  candidateId: string,
  additions: readonly SuspiciousHistoryEntry[],
  now: Timestamp,
  signalAdditions: readonly IntegritySignal[] = [],
): RecordUpdate | null {
  const candidates = fresh.candidates ?? [];
  const index = candidates.findIndex((entry) => entry.userId === candidateId);
  if (index < 0) return null;
  const history = candidates[index].suspiciousProcessHistory ?? [];
  const known = new Set(history.map(keyOf));
  const missing = additions.filter((addition) => !known.has(keyOf(addition)));
  const signalHistory = candidates[index].integrityHistory ?? [];
  const missingSignals = missingFromHistory(signalHistory, signalAdditions);
  if (missing.length === 0 && missingSignals.length === 0) return null;
  const updated = candidates.slice();
  updated[index] = { ...candidates[index] };
  if (missing.length > 0) updated[index].suspiciousProcessHistory = [...history, ...missing];
  if (missingSignals.length > 0) updated[index].integrityHistory = [...signalHistory, ...missingSignals];
  // The record's suspicion flags speak of flagged processes only.
  if (missing.length === 0) return { candidates: updated, lastUpdate: now };
  return { candidates: updated, hasSuspiciousActivity: true, lastSuspiciousActivity: now, lastUpdate: now };
}
