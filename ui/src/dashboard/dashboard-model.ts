// The dashboard: the user's recent sessions with End and Delete, the
// selected view and the side bar's width. Opening it loads the list and
// runs the 24-hour clean-up side by side.
import { type Listener, type ReadableStore, StateStore } from '../lib/state-store';
import { cleanUpExpiredSessions, expireSession, SESSION_TIME_LIMIT_SECONDS } from '../sessions/expire-session';
import { monitorPath, type Navigate } from '../lib/navigation';
import { type DashboardView, viewInfo } from './dashboard-views';
import { anySessionUnfinished, createdAtMillis, sessionCard, type SessionCardView } from './session-card-facts';
import type { ListedSession } from '../sessions/session-record';
import type { Firestore } from '../documents/document-client';
import { consoleLogger, type Logger } from '../lib/logger';
import type { Notify, ShowMessageBox } from '../lib/notify';
import { cloudSessionRecords, type SessionRecordStore } from '../sessions/session-record-store';
import { type Clock, systemClock } from '../lib/timers';
import { type Invoke, invoke } from '../bridge/invoke';
import { keepEvidenceBeforeRemoval } from './evidence-before-removal';

export interface DashboardState {
  sessions: ListedSession[];
  /**
   * The owner's running sessions the list leaves out: it holds the first
   * ten records by id, so the one running now may be missing from it.
   */
  running: ListedSession[];
  loading: boolean;
  /** The card whose End or Delete runs; one at a time, the latest started wins. */
  busySessionId: string | null;
  view: DashboardView;
  collapsed: boolean;
}

export interface DashboardDependencies extends DashboardServices {
  /** The e-mail names the owner in a report saved before a clean-up removes its record. */
  user: { uid: string; email?: string | null };
  navigate: Navigate;
}

const INITIAL_STATE: DashboardState = { sessions: [], running: [], loading: true, busySessionId: null, view: 'dashboard', collapsed: false };

function messageOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : String(error);
}

export class DashboardModel implements ReadableStore<DashboardState> {
  private readonly store: StateStore<DashboardState>;
  private readonly deps: DashboardDependencies;
  /**
   * Counts list loads: only the latest may show its outcome, so a slow load
   * never overwrites the one an End or Delete started after it, and nothing
   * lands once the dashboard has closed.
   */
  private loadNumber = 0;

  readonly getState = (): DashboardState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor(deps: DashboardDependencies) {
    this.store = new StateStore<DashboardState>(INITIAL_STATE);
    this.deps = deps;
  }

  /** Starts the list load and the clean-up together; resolves when both are done. */
  open(): Promise<void> {
    const { records, user, clock, console } = this.deps;
    return Promise.all([this.loadSessions(), cleanUpExpiredSessions(records, user.uid, clock, console, (record) => this.mayRemove(record))]).then(
      () => undefined,
    );
  }

  close(): void {
    this.loadNumber++;
  }

  /** Never rejects: a failure is reported and leaves the list empty. */
  async loadSessions(): Promise<void> {
    const { records, user, console, showMessageBox } = this.deps;
    const loadNumber = ++this.loadNumber;
    const isLatest = () => loadNumber === this.loadNumber;
    this.store.update({ loading: true });
    try {
      console.log('✅ Fetching sessions for user:', user.uid);
      const [found, running] = await Promise.all([records.recentSessionsOf(user.uid), this.runningOutsideTheList()]);
      console.log('📦 Sessions found:', found.length);
      const kept = await Promise.all(found.map((session) => this.keepOrDelete(session)));
      const remaining = kept.filter((session): session is ListedSession => session !== null);
      console.log('📥 Remaining sessions:', remaining);
      const listed = new Set(found.map((session) => session.id));
      if (isLatest()) this.store.update({ sessions: remaining, running: running.filter((session) => !listed.has(session.id)) });
    } catch (error) {
      const message = messageOf(error);
      console.error('🔥 Error fetching user sessions:', message);
      if (isLatest()) {
        showMessageBox('Failed to fetch sessions: ' + message);
        this.store.update({ sessions: [] });
      }
    } finally {
      if (isLatest()) this.store.update({ loading: false });
    }
  }

  // One past its hour is left out: it is over, and the list's load removes
  // it once it shows there. A failure leaves these cards out, not the list.
  private async runningOutsideTheList(): Promise<ListedSession[]> {
    try {
      const running = await this.deps.records.runningSessionsOf(this.deps.user.uid);
      return running.filter((session) => !this.pastItsHour(session));
    } catch (error) {
      this.deps.console.error('Error fetching running sessions:', error);
      return [];
    }
  }

  // A record past its hour that nobody expired (no monitor was open when
  // the hour ran out) has no other way to end, so the list load removes it.
  private async keepOrDelete(session: ListedSession): Promise<ListedSession | null> {
    if (session.status === 'expired' || !this.pastItsHour(session)) return session;
    if (!(await this.mayRemove(session))) return session;
    this.deps.console.log('🧹 Deleting expired session: ' + session.id);
    await this.deps.records.remove(session.id);
    return null;
  }

  private mayRemove(record: ListedSession): Promise<boolean> {
    const { invoke, notify, clock, console, user } = this.deps;
    return keepEvidenceBeforeRemoval(record, { invoke, notify, clock, console, ownerEmail: user.email ?? null });
  }

  private pastItsHour(session: ListedSession): boolean {
    const created = createdAtMillis(session);
    return created !== undefined && this.deps.clock.now() - created >= SESSION_TIME_LIMIT_SECONDS * 1000;
  }

  /** The cards as of now; times are worked out on each drawing, never by a timer. */
  cards(): SessionCardView[] {
    const now = this.deps.clock.now();
    return this.getState().sessions.map((session) => sessionCard(session, now));
  }

  /** The running sessions' cards, drawn above the list. */
  runningCards(): SessionCardView[] {
    const now = this.deps.clock.now();
    return this.getState().running.map((session) => sessionCard(session, now));
  }

  /** The create and join views are refused while one of the listed sessions has not finished. */
  isBlocked(view: DashboardView): boolean {
    const { sessions, running } = this.getState();
    return viewInfo(view).blockedWhileSessionRuns && anySessionUnfinished([...sessions, ...running]);
  }

  selectView(view: DashboardView): void {
    if (!this.isBlocked(view)) this.store.update({ view });
  }

  toggleCollapsed(): void {
    this.store.update({ collapsed: !this.getState().collapsed });
  }

  endSession(sessionId: string): Promise<void> {
    const { records, clock, user, notify } = this.deps;
    return this.runOnCard(sessionId, {
      run: async () => {
        await expireSession({ records, clock }, { sessionId, trigger: 'manual', userId: user.uid });
        notify('Session Expired', 'Session will auto-delete in 24 hours.');
      },
      logLine: 'Error expiring session:',
      failure: 'Failed to expire session.',
    });
  }

  deleteSession(sessionId: string): Promise<void> {
    const { records, notify } = this.deps;
    return this.runOnCard(sessionId, {
      run: async () => {
        await records.remove(sessionId);
        notify('Session Deleted', 'Expired session removed.');
      },
      logLine: 'Error deleting session:',
      failure: 'Failed to delete session.',
    });
  }

  viewSession(sessionId: string): void {
    this.deps.navigate(monitorPath(sessionId));
  }

  // The busy mark holds one id: a second card's operation moves it, and
  // whichever operation finishes first clears it.
  private async runOnCard(sessionId: string, action: { run: () => Promise<void>; logLine: string; failure: string }): Promise<void> {
    this.store.update({ busySessionId: sessionId });
    try {
      await action.run();
      await this.loadSessions();
    } catch (error) {
      this.deps.console.error(action.logLine, error);
      this.deps.notify('Error', action.failure, 'destructive');
    } finally {
      this.store.update({ busySessionId: null });
    }
  }
}

// What the dashboard needs from outside itself: the shell's database,
// notify and message box by default, stand-ins in tests.
export interface DashboardServices {
  records: SessionRecordStore;
  invoke: Invoke;
  notify: Notify;
  showMessageBox: ShowMessageBox;
  console: Pick<Logger, 'log' | 'error'>;
  clock: Clock;
}

export function dashboardServices(
  shell: { db: Firestore; notify: Notify; showMessageBox: ShowMessageBox },
  given: Partial<DashboardServices> = {},
): DashboardServices {
  return {
    records: given.records ?? cloudSessionRecords(shell.db),
    invoke: given.invoke ?? invoke,
    notify: given.notify ?? shell.notify,
    showMessageBox: given.showMessageBox ?? shell.showMessageBox,
    console: given.console ?? consoleLogger,
    clock: given.clock ?? systemClock,
  };
}
