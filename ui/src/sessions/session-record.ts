// The session record as the monitors read it. Every field may be missing
// on a record another writer made, so readers test before they use.
import type { Timestamp } from '../cloud/document-client';

export const SESSIONS_COLLECTION = 'sessionJoins';

/** One running process as stored: the listing's own `pid` and `name`, both text. */
export interface ProcessEntry {
  pid: string;
  name: string;
}

/** A flagged process, kept once per distinct `name` and `pid`. */
export interface SuspiciousHistoryEntry extends ProcessEntry {
  detectedAt: Timestamp;
  sessionId: string;
  candidateId: string;
}

export interface CandidateEntry {
  userId: string;
  email: string;
  joined: boolean;
  lastUpdate?: Timestamp;
  processes?: ProcessEntry[];
  suspiciousProcessHistory?: SuspiciousHistoryEntry[];
}

export interface EmbeddedContent {
  url: string;
  title: string;
  timestamp?: Timestamp;
}

export interface SessionRecord {
  name?: string;
  userId?: string;
  status?: string;
  createdAt?: Timestamp;
  expectedCandidateEmail?: string;
  candidates?: CandidateEntry[];
  customSuspiciousApps?: string[];
  embeddedUrl?: string;
  embeddedContent?: EmbeddedContent | null;
  hasSuspiciousActivity?: boolean;
  suspiciousProcessHistory?: unknown[];
  videoUrl?: string;
}

export function isFinished(status: string | undefined): boolean {
  return status === 'expired';
}
