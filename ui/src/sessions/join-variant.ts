// Where the monitoring and the video joins differ; every other step they share.
import { monitorPath, videoMonitorPath } from '../lib/navigation';
import type { SessionRecord } from './session-record';

export const JOIN_MESSAGES = {
  required: 'Session ID and password required',
  notFound: 'Session not found',
  ended: 'This session has ended and is no longer available',
  wrongPassword: 'Incorrect password',
  notInvited: "You're not authorized to join this session.",
  locked: 'This session is already locked to another candidate.',
  failed: 'Something went wrong. Please try again.',
} as const;

export interface JoinVariant {
  notFound: string;
  ended: string;
  /** A refusal when the record is of the other kind, checked as soon as it is found. */
  wrongKind(record: SessionRecord): string | null;
  /** A monitoring session belongs to its first candidate; a video session takes several. */
  locksToOneCandidate: boolean;
  startsNativeUplink: boolean;
  /** The name written back when the record has none. */
  defaultName: string;
  /** Whether the join also marks this user's entry of `candidates`. */
  listsCandidate: boolean;
  monitorPath(sessionId: string): string;
  failureLog: string;
}

export const MONITORING_JOIN: JoinVariant = {
  notFound: JOIN_MESSAGES.notFound,
  ended: JOIN_MESSAGES.ended,
  wrongKind: () => null,
  locksToOneCandidate: true,
  startsNativeUplink: true,
  defaultName: 'Untitled Session',
  listsCandidate: false,
  monitorPath,
  failureLog: 'Join session error:',
};

export const VIDEO_JOIN: JoinVariant = {
  notFound: 'Video session not found',
  ended: 'This video session has ended and is no longer available',
  wrongKind: (record) => (record.sessionType !== 'video' && !record.videoUrl ? 'This is not a video session. Please use the regular join session page.' : null),
  locksToOneCandidate: false,
  startsNativeUplink: false,
  defaultName: 'Untitled Video Session',
  listsCandidate: true,
  monitorPath: videoMonitorPath,
  failureLog: 'Join video session error:',
};
