// What the session monitor engine needs from outside itself. The screen
// passes the real ones; tests pass an in-memory record store, a bridge
// that answers on demand, and Vitest's fake timers behind the globals.
import type { Invoke } from '../bridge/invoke';
import type { SessionRecordStore } from '../sessions/session-record-store';
import type { Notify } from '../lib/notify';
import type { Timers, Clock } from '../lib/timers';
import type { Navigate } from '../lib/navigation';
import type { Logger } from '../lib/logger';
import type { FetchKnownTools } from '../integrity/known-tools';

export interface MonitorViewer {
  uid: string;
  email: string | null;
}

/**
 * The live monitor sends the list through the native uplink as well and
 * shows `embeddedUrl`; the video monitor does neither and follows
 * `embeddedContent` instead.
 */
export type MonitorKind = 'live' | 'video';

export interface MonitorEngineDependencies {
  sessionId: string;
  viewer: MonitorViewer;
  kind: MonitorKind;
  records: SessionRecordStore;
  invoke: Invoke;
  notify: Notify;
  navigate: Navigate;
  timers?: Timers;
  clock?: Clock;
  console?: Pick<Logger, 'log' | 'error'>;
  /** The catalog the candidate's integrity checks use; without it they use none. */
  knownTools?: FetchKnownTools;
}
