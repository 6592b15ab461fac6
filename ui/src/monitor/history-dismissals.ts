// The owner's marks on history entries judged harmless (a custom entry
// that matched far more than meant, say). A history only grows, so an
// entry is never taken out: it is marked, with who and when, shown struck
// through, counted apart from the rest, and kept in the evidence report.
// The marks live beside the histories in the record and only grow too.
import type { Timestamp } from '../documents/document-client';
import type { CandidateEntry, HistoryDismissal, ProcessEntry, RecordUpdate, SessionRecord } from '../sessions/session-record';

const sameEntry = (dismissal: HistoryDismissal, candidateId: string, entry: ProcessEntry) =>
  dismissal.candidateId === candidateId && dismissal.name === entry.name && dismissal.pid === entry.pid;

/** The mark on a candidate's history entry, or null while it stands. */
export function dismissalOf(record: Pick<SessionRecord, 'dismissedHistory'> | null, candidateId: string, entry: ProcessEntry): HistoryDismissal | null {
  return (record?.dismissedHistory ?? []).find((dismissal) => sameEntry(dismissal, candidateId, entry)) ?? null;
}

/** How many of the candidate's history entries stand, and how many are dismissed. */
export function historyCounts(record: Pick<SessionRecord, 'dismissedHistory'> | null, entry: CandidateEntry): { standing: number; dismissed: number } {
  const history = entry.suspiciousProcessHistory ?? [];
  const dismissed = history.filter((flagged) => dismissalOf(record, entry.userId, flagged) !== null).length;
  return { standing: history.length - dismissed, dismissed };
}

/** The freshly read record's marks with this one added; null when it is marked already. */
export function dismissalChange(fresh: SessionRecord, candidateId: string, entry: ProcessEntry, by: string, now: Timestamp): RecordUpdate | null {
  if (dismissalOf(fresh, candidateId, entry) !== null) return null;
  const added: HistoryDismissal = { candidateId, name: entry.name, pid: entry.pid, dismissedAt: now, dismissedBy: by };
  return { dismissedHistory: [...(fresh.dismissedHistory ?? []), added], lastUpdate: now };
}
