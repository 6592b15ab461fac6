// Generated from schema/session-record.json by `node schema/generate-session-record.mjs`; do not edit.
import type { Timestamp } from '../documents/document-client';

/** One running process as stored: the listing's own `pid` and `name`, both text. */
export interface ProcessEntry {
  pid: string;
  name: string;
}

/** A flagged process, kept once per distinct `name` and `pid`. */
export interface SuspiciousHistoryEntry {
  pid: string;
  name: string;
  detectedAt: Timestamp;
  sessionId: string;
  candidateId: string;
}

/** A candidate's entry of `candidates`; its `suspiciousProcessHistory` and `integrityHistory` may only grow. */
export interface CandidateEntry {
  userId: string;
  email: string;
  joined: boolean;
  lastUpdate?: Timestamp;
  processes?: ProcessEntry[];
  suspiciousProcessHistory?: SuspiciousHistoryEntry[];
  /** What the candidate's machine shows now beyond its processes, written by the candidate's page with `processes`. */
  integritySignals?: IntegritySignal[];
  /** Every distinct signal seen for this candidate, oldest first; written by the owner's page, it may only grow. */
  integrityHistory?: IntegritySignal[];
}

/** One integrity signal with its evidence; the same signal keeps its `key`. */
export interface IntegritySignal {
  key: string;
  kind: string;
  /** alert, warning, notice, or state (never kept in a history). */
  severity: string;
  title: string;
  process: string;
  pid: string;
  evidence: string;
  firstSeen: Timestamp;
}

export interface EmbeddedContent {
  url: string;
  title: string;
  timestamp?: Timestamp;
}

/** Every field may be missing on a record another writer made, so readers test before they use. */
export interface SessionRecord {
  name?: string;
  /** The bcrypt hash of the session password; the plain password is never stored. */
  password?: string;
  processes?: ProcessEntry[];
  createdAt?: Timestamp;
  updatedAt?: Timestamp;
  userId?: string;
  isActive?: boolean;
  status?: string;
  refreshRate?: number;
  candidateJoined?: boolean;
  sessionStarted?: boolean;
  expectedCandidateEmail?: string;
  /** Video sessions name every invited candidate, each in lower case. */
  expectedCandidateEmails?: string[];
  candidateUserId?: string | null;
  videoUrl?: string;
  roomId?: string;
  sessionType?: string;
  candidateJoinedAt?: Timestamp;
  lastUpdate?: Timestamp;
  monitoringStartedAt?: Timestamp;
  candidates?: CandidateEntry[];
  customSuspiciousApps?: string[];
  hasSuspiciousActivity?: boolean;
  lastSuspiciousActivity?: Timestamp;
  /** A record-level history nobody fills; like every history it may only grow. */
  suspiciousProcessHistory?: unknown[];
  embeddedUrl?: string;
  embeddedContent?: EmbeddedContent | null;
  expiredAt?: Timestamp;
  endedBy?: string;
  finalProcessCount?: number;
  wasSuspicious?: boolean;
  manuallyExpired?: boolean;
  autoExpired?: boolean;
  candidateProcesses?: ProcessEntry[];
  candidateLastSeen?: Timestamp;
}
