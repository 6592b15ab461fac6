// The session record as the interface reads it. Every field may be missing
// on a record another writer made, so readers test before they use.
import type { Timestamp } from '../documents/document-client';

export const SESSIONS_COLLECTION = 'sessionJoins';
/** The sub-collection of a session record that holds its join records. */
export const JOINS_COLLECTION = 'joins';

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
  /** The bcrypt hash of the session password; the plain password is never stored. */
  password?: string;
  isActive?: boolean;
  candidateJoined?: boolean;
  sessionStarted?: boolean;
  candidateUserId?: string | null;
  expectedCandidateEmail?: string;
  /** Video sessions name every invited candidate, each in lower case. */
  expectedCandidateEmails?: string[];
  sessionType?: string;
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
