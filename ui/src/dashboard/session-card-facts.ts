// What the dashboard reads off a listed session record, and what its card
// says, worked out at the moment the list is drawn; nothing here sets a timer.
import { formatDistance } from 'date-fns';
import { Timestamp } from '../documents/document-client';
import type { BadgeTone } from '../lib/ui';
import { isSessionSuspicious } from '../rules/rules';
import { remainingSeconds } from '../sessions/expire-session';
import type { CandidateEntry, ListedSession } from '../sessions/session-record';

export interface StatusBadge {
  label: string;
  tone: BadgeTone;
}

/** When the session was created; undefined when the record has no usable `createdAt`. */
export function createdAtMillis(session: ListedSession): number | undefined {
  return session.createdAt instanceof Timestamp ? session.createdAt.toMillis() : undefined;
}

/** "ended" is never written here, but a record that has it counts as finished all the same. */
export function hasFinished(session: ListedSession): boolean {
  return session.status === 'expired' || session.status === 'ended';
}

/** Whether starting or joining another session is refused: a listed session has not finished, however old. */
export function anySessionUnfinished(sessions: readonly ListedSession[]): boolean {
  return sessions.some((session) => !hasFinished(session));
}

export function isSuspicious(session: ListedSession): boolean {
  return isSessionSuspicious(session);
}

/** Whole seconds left of the session's hour; 0 without a creation time. */
export function secondsLeft(session: ListedSession, nowMillis: number): number {
  const created = createdAtMillis(session);
  return created === undefined ? 0 : remainingSeconds(created, nowMillis);
}

/** A session the card offers to end: not finished and still inside its hour. */
export function isRunning(session: ListedSession, nowMillis: number): boolean {
  return !hasFinished(session) && secondsLeft(session, nowMillis) > 0;
}

export function statusBadge(session: ListedSession, nowMillis: number): StatusBadge {
  if (isRunning(session, nowMillis)) return { label: 'Active', tone: 'blue' };
  if (session.status === 'expired') {
    if (session.autoExpired === true) return { label: 'Auto-expired', tone: 'grey' };
    if (session.manuallyExpired === true) return { label: 'Manually expired', tone: 'grey' };
    return { label: 'Expired', tone: 'grey' };
  }
  if (isSuspicious(session)) return { label: 'Suspicious', tone: 'red' };
  return { label: 'Ended', tone: 'grey' };
}

/** HH:MM:SS, each part at least two digits. */
export function formatHms(totalSeconds: number): string {
  const parts = [Math.floor(totalSeconds / 3600), Math.floor((totalSeconds % 3600) / 60), totalSeconds % 60];
  return parts.map((part) => String(part).padStart(2, '0')).join(':');
}

/** "5 minutes ago", "in about 1 hour", or "Unknown time" without a creation time. */
export function createdPhrase(session: ListedSession, nowMillis: number): string {
  const created = createdAtMillis(session);
  return created === undefined ? 'Unknown time' : formatDistance(created, nowMillis, { addSuffix: true });
}

// The top-level lists are what the record was created with and stay empty
// here; what the monitor actually saw lives in each candidate's entry: its
// latest list and its flagged history. The card counts both, so a session
// that flagged a tool no longer reads "0 processes".
function lengthOf(list: unknown): number {
  return Array.isArray(list) ? list.length : 0;
}

function candidatesOf(session: ListedSession): CandidateEntry[] {
  return Array.isArray(session.candidates) ? session.candidates : [];
}

export function processCount(session: ListedSession): number {
  return candidatesOf(session).reduce((sum, entry) => sum + lengthOf(entry?.processes), lengthOf(session.processes));
}

export function suspiciousCount(session: ListedSession): number {
  return candidatesOf(session).reduce((sum, entry) => sum + lengthOf(entry?.suspiciousProcessHistory), lengthOf(session.suspiciousProcessHistory));
}

/** Everything one card draws, in words and numbers. */
export interface SessionCardView {
  id: string;
  name: string;
  suspicious: boolean;
  badge: StatusBadge;
  created: string;
  processes: number;
  suspiciousProcesses: number;
  /** HH:MM:SS for a running session; null otherwise. */
  timeRemaining: string | null;
  /** End for a running session, Delete for an expired one; View is always there. */
  action: 'End' | 'Delete' | null;
}

export function sessionCard(session: ListedSession, nowMillis: number): SessionCardView {
  const running = isRunning(session, nowMillis);
  return {
    id: session.id,
    name: session.name || 'Unnamed Session',
    suspicious: isSuspicious(session),
    badge: statusBadge(session, nowMillis),
    created: createdPhrase(session, nowMillis),
    processes: processCount(session),
    suspiciousProcesses: suspiciousCount(session),
    timeRemaining: running ? formatHms(secondsLeft(session, nowMillis)) : null,
    action: running ? 'End' : session.status === 'expired' ? 'Delete' : null,
  };
}
