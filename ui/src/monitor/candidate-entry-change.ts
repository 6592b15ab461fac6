// How a candidate's page changes its own entry of `candidates`. It is
// applied to the record as read inside a transaction, not to the page's
// last snapshot, so the owner's history entries written meanwhile survive.
import { arrayUnion, type Timestamp } from '../documents/document-client';
import type { CandidateEntry, RecordUpdate, SessionRecord } from '../sessions/session-record';
import type { MonitorViewer } from './session-monitor-services';

export type CandidateEntryChanges = Partial<Pick<CandidateEntry, 'joined' | 'processes'>>;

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
