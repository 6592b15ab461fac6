// The session waiting room: listens to the record until the candidate is
// in, then counts five seconds down and starts monitoring by itself unless
// the owner cancels or starts at once.
import { Timestamp } from '../documents/document-client';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import type { Notify } from '../lib/notify';
import type { CopyText } from '../lib/copy-text';
import type { SessionRecord } from './session-record';
import type { SessionRecordStore } from './session-record-store';
import type { IntervalHandle, TimeoutHandle, Timers, Clock } from '../lib/timers';
import type { Navigate } from '../lib/navigation';
import type { Logger } from '../lib/logger';

export const AUTO_START_SECONDS = 5;
export const NAVIGATE_AFTER_START_MS = 1500;
export const COPIED_FOR_MS = 2000;

export const WAITING_ROOM_ERRORS = {
  notFound: 'Session not found.',
  listenerRefused: 'Missing or insufficient permissions.',
} as const;

export interface WaitingRoomState {
  record: SessionRecord | null;
  loading: boolean;
  error: string | null;
  copied: boolean;
  counting: boolean;
  /** Whole seconds left of the auto-start. */
  countdown: number;
  starting: boolean;
}

export interface WaitingRoomDependencies {
  sessionId: string;
  /** Where a successful start leads. */
  monitorPath: string;
  records: Pick<SessionRecordStore, 'listen' | 'update'>;
  notify: Notify;
  navigate: Navigate;
  console: Pick<Logger, 'error' | 'warn'>;
  timers: Timers;
  clock: Clock;
  copyText: CopyText;
}

const INITIAL_STATE: WaitingRoomState = {
  record: null,
  loading: true,
  error: null,
  copied: false,
  counting: false,
  countdown: 0,
  starting: false,
};

export class WaitingRoomModel implements ReadableStore<WaitingRoomState> {
  private readonly store: StateStore<WaitingRoomState>;
  private readonly deps: WaitingRoomDependencies;
  private unlisten: (() => void) | null = null;
  private ticker: IntervalHandle | null = null;
  private autoStart: TimeoutHandle | null = null;
  private leaving: TimeoutHandle | null = null;
  private copiedReset: TimeoutHandle | null = null;
  /** The flags the auto-start last looked at; undefined until the first report. */
  private seenFlags: string | undefined;
  private isOpen = false;

  readonly getState = (): WaitingRoomState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor(deps: WaitingRoomDependencies) {
    this.store = new StateStore<WaitingRoomState>(INITIAL_STATE);
    this.deps = deps;
  }

  open(): void {
    if (this.isOpen) return;
    this.isOpen = true;
    this.seenFlags = undefined;
    try {
      this.unlisten = this.deps.records.listen(
        this.deps.sessionId,
        (record) => this.onRecord(record),
        (error) => this.onListenerError(error),
      );
    } catch (error) {
      // An id from the address that names no record (one holding "/") is refused before any request.
      this.onListenerError(error);
    }
  }

  /** Ends the listening and every timer: nothing of the room outlives it. */
  close(): void {
    this.isOpen = false;
    this.unlisten?.();
    this.unlisten = null;
    this.stopCountdown();
    for (const handle of [this.leaving, this.copiedReset]) if (handle !== null) this.deps.timers.clearTimeout(handle);
    this.leaving = this.copiedReset = null;
    // Opened again (React does so in development), the room counts afresh once the record arrives.
    if (this.getState().counting) this.store.update({ counting: false, countdown: 0 });
  }

  cancelCountdown(): void {
    this.stopCountdown();
    this.store.update({ counting: false, countdown: 0 });
  }

  async startMonitoring(): Promise<void> {
    if (this.getState().starting) return;
    this.stopCountdown();
    this.store.update({ starting: true, counting: false });
    const { sessionId, monitorPath, records, notify, navigate, console, timers, clock } = this.deps;
    const now = Timestamp.fromMillis(clock.now());
    try {
      await records.update(sessionId, { status: 'active', sessionStarted: true, monitoringStartedAt: now, isActive: true, lastUpdate: now });
    } catch (error) {
      if (!this.isOpen) return;
      console.error('Error starting monitoring:', error);
      notify('Error', 'Failed to start monitoring. Please try again.', 'destructive');
      this.store.update({ starting: false });
      return;
    }
    if (!this.isOpen) return;
    // The message box blocks, so the pause is counted from its dismissal. The
    // starting flag stays set: the room is on its way out.
    notify('Monitoring Started', 'Session is now actively monitoring processes.');
    this.leaving = timers.setTimeout(() => navigate(monitorPath), NAVIGATE_AFTER_START_MS);
  }

  async copySessionId(): Promise<void> {
    const { sessionId, copyText, notify, timers } = this.deps;
    await copyText(sessionId);
    if (this.copiedReset !== null) timers.clearTimeout(this.copiedReset);
    this.store.update({ copied: true });
    this.copiedReset = timers.setTimeout(() => {
      this.copiedReset = null;
      this.store.update({ copied: false });
    }, COPIED_FOR_MS);
    notify('Copied!', 'Session ID copied to clipboard');
  }

  backToDashboard(): void {
    this.stopCountdown();
    this.deps.navigate('/dashboard');
  }

  private onRecord(record: SessionRecord | null): void {
    if (!this.isOpen) return;
    this.store.update(record ? { record, error: null, loading: false } : { record: null, error: WAITING_ROOM_ERRORS.notFound, loading: false });
    // The auto-start looks again only when one of its two flags changed, so a
    // cancelled countdown stays cancelled through unrelated changes.
    const flags = JSON.stringify([record?.candidateJoined, record?.sessionStarted]);
    if (flags === this.seenFlags) return;
    this.seenFlags = flags;
    const { counting, starting } = this.getState();
    if (record?.candidateJoined === true && record.sessionStarted !== true && !counting && !starting) this.beginCountdown();
  }

  private onListenerError(error: unknown): void {
    if (!this.isOpen) return;
    this.deps.console.error('Error fetching session:', error);
    this.store.update({ error: WAITING_ROOM_ERRORS.listenerRefused, loading: false });
  }

  private beginCountdown(): void {
    const { timers } = this.deps;
    this.store.update({ counting: true, countdown: AUTO_START_SECONDS });
    this.ticker = timers.setInterval(() => this.store.update({ countdown: Math.max(0, this.getState().countdown - 1) }), 1000);
    // The last tick and this may fall due together; the start runs once either way.
    this.autoStart = timers.setTimeout(() => void this.startMonitoring(), AUTO_START_SECONDS * 1000);
  }

  private stopCountdown(): void {
    const { timers } = this.deps;
    if (this.ticker !== null) timers.clearInterval(this.ticker);
    if (this.autoStart !== null) timers.clearTimeout(this.autoStart);
    this.ticker = this.autoStart = null;
  }
}
