// What the session's evidence report says, line by line. The native side
// only lays these lines out, so everything the report claims is decided
// (and tested) here, from the session record alone: the record is what
// the monitor saw, kept after the session ended.
import { Timestamp } from '../documents/document-client';
import type { CandidateEntry, SessionRecord } from '../sessions/session-record';

export type ReportLineStyle = 'title' | 'heading' | 'text' | 'item' | 'note';

export interface ReportLine {
  style: ReportLineStyle;
  text: string;
}

export interface EvidenceReport {
  /** The document's title in its metadata. */
  title: string;
  lines: ReportLine[];
}

/** The record's fields the report reads beyond those every screen knows. */
export interface ReportedSession extends SessionRecord {
  monitoringStartedAt?: Timestamp;
  expiredAt?: Timestamp;
  endedBy?: string;
  candidateJoinedAt?: Timestamp;
  manuallyExpired?: boolean;
  autoExpired?: boolean;
}

export interface ReportFacts {
  sessionId: string;
  record: ReportedSession;
  /** The owner's e-mail when the owner makes the report; the record holds only their id. */
  ownerEmail: string | null;
  generatedAtMillis: number;
}

// UTC with its name, so a report read in another time zone, or in court,
// needs no guess about which clock it means.
export function reportTime(value: unknown): string {
  if (!(value instanceof Timestamp)) return 'not recorded';
  return `${new Date(value.toMillis()).toISOString().slice(0, 19).replace('T', ' ')} UTC`;
}

function person(userId: string | undefined, facts: ReportFacts): string {
  if (!userId) return 'not recorded';
  const { record, ownerEmail } = facts;
  if (userId === record.userId) return ownerEmail ? `the owner, ${ownerEmail}` : `the owner (${userId})`;
  const candidate = (record.candidates ?? []).find((entry) => entry.userId === userId);
  if (candidate) return `the candidate ${candidate.email || userId}`;
  return userId;
}

function endLine(record: ReportedSession): string {
  if (record.status !== 'expired') return `Status: ${record.status ?? 'not recorded'}`;
  if (record.autoExpired) return 'Status: expired (the time limit ran out)';
  if (record.manuallyExpired) return 'Status: expired (ended by hand)';
  return 'Status: expired';
}

function candidateLines(entry: CandidateEntry, record: ReportedSession): ReportLine[] {
  // The join writes its time once, for the candidate it names; later
  // candidates' entries carry none.
  const joinedAt = entry.userId === record.candidateUserId ? record.candidateJoinedAt : undefined;
  const history = Array.isArray(entry.suspiciousProcessHistory) ? entry.suspiciousProcessHistory : [];
  const lines: ReportLine[] = [
    { style: 'heading', text: `Candidate: ${entry.email || '(no e-mail)'}` },
    { style: 'text', text: `User ID: ${entry.userId}` },
    { style: 'text', text: `Joined at: ${reportTime(joinedAt)}` },
    { style: 'text', text: `Last update: ${reportTime(entry.lastUpdate)}` },
    { style: 'text', text: `Processes in the last list received: ${(entry.processes ?? []).length}` },
  ];
  const flagged: ReportLine[] =
    history.length === 0
      ? [{ style: 'text', text: 'Flagged processes: none recorded' }]
      : [
          { style: 'text', text: `Flagged processes (${history.length}), in the order they were first detected:` },
          ...history.map((flagged): ReportLine => ({
            style: 'item',
            text: `${flagged.name}: PID ${flagged.pid}, first detected ${reportTime(flagged.detectedAt)}`,
          })),
        ];
  return [...lines, ...flagged, ...integrityLines(entry)];
}

function integrityLines(entry: CandidateEntry): ReportLine[] {
  const history = Array.isArray(entry.integrityHistory) ? entry.integrityHistory : [];
  if (history.length === 0) return [{ style: 'text', text: 'Integrity signals: none recorded' }];
  return [
    { style: 'text', text: `Integrity signals (${history.length}), in the order they were first seen:` },
    ...history.map((signal): ReportLine => {
      const program = signal.process ? ` (${signal.process}${signal.pid ? `, PID ${signal.pid}` : ''})` : '';
      return { style: 'item', text: `${signal.severity}: ${signal.title}${program}: ${signal.evidence}, first seen ${reportTime(signal.firstSeen)}` };
    }),
  ];
}

export function evidenceReport(facts: ReportFacts): EvidenceReport {
  const { sessionId, record, ownerEmail } = facts;
  const name = record.name || 'Unnamed Session';
  const candidates = record.candidates ?? [];
  const custom = record.customSuspiciousApps ?? [];
  const owner = ownerEmail ? `${ownerEmail} (${record.userId ?? 'no id'})` : (record.userId ?? 'not recorded');
  return {
    title: `Session report - ${sessionId}`,
    lines: [
      { style: 'title', text: `Session report: ${name}` },
      { style: 'text', text: `Session ID: ${sessionId}` },
      { style: 'text', text: `Owner: ${owner}` },
      { style: 'text', text: endLine(record) },
      { style: 'text', text: `Created: ${reportTime(record.createdAt)}` },
      { style: 'text', text: `Started: ${record.monitoringStartedAt ? reportTime(record.monitoringStartedAt) : 'not started'}` },
      { style: 'text', text: `Ended: ${record.expiredAt ? reportTime(record.expiredAt) : 'not ended'}` },
      { style: 'text', text: `Ended by: ${record.expiredAt ? person(record.endedBy, facts) : 'not ended'}` },
      { style: 'heading', text: `Candidates (${candidates.length})` },
      ...(candidates.length === 0 ? [{ style: 'text' as const, text: 'No candidate joined this session.' }] : []),
      ...candidates.flatMap((entry) => candidateLines(entry, record)),
      { style: 'heading', text: 'Custom suspicious entries' },
      { style: 'text', text: custom.length === 0 ? 'None' : custom.join(', ') },
      {
        style: 'note',
        text:
          `Report made ${reportTime(Timestamp.fromMillis(facts.generatedAtMillis))}. ` +
          "The process lists show what the candidate's machine reported to this session; a process it did not report is not in them.",
      },
    ],
  };
}
