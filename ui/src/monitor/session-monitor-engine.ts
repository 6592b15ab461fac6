// The engine behind both session monitors (live and video): it listens to
// the session record, works out who the viewer is, uploads the candidate's
// processes, records what the owner's page sees flagged, counts the
// session's hour down and ends the session. Screens draw getState() and
// view(), and call the operations; nothing here knows about React.
import { Timestamp } from '../documents/document-client';
import { ExpireGuard, expireSession, type ExpireTrigger, remainingSeconds } from '../sessions/expire-session';
import { isFinished, type SessionRecord } from '../sessions/session-record';
import { HeardRecord } from '../sessions/heard-record';
import type { RecordVersion, SessionRecordStore } from '../sessions/session-record-store';
import type { Notify } from '../lib/notify';
import { candidateEntryChange, type CandidateEntryChanges, historyChange, newHistoryEntries } from './candidate-entry-change';
import { addCustomEntry, mergeCustomEntries, removeCustomEntry } from '../rules/custom-entries';
import type { Invoke } from '../bridge/invoke';
import type { Logger } from '../lib/logger';
import type { ProcessInfo } from '../rules/process';
import { SessionCountdown } from './session-countdown';
import type { MonitorEngineDependencies, MonitorKind, MonitorViewer } from './session-monitor-services';
import { type Clock, globalTimers, type IntervalHandle, systemClock, type Timers } from '../lib/timers';
import { initialMonitorState, type MonitorState, monitorView, type MonitorView, sessionRules, shownFor, type ViewerRole } from './session-monitor-state';
import { type Listener, type ReadableStore, StateStore } from '../lib/state-store';
import type { Navigate } from '../lib/navigation';
import { type IntegrityCheckAnswer, newIntegrityHistory, signalsSeen } from '../integrity/integrity-signals';
import { type FetchKnownTools, NO_CATALOG } from '../integrity/known-tools';

export const CANDIDATE_UPLOAD_INTERVAL_MS = 1000;
export const NATIVE_UPLINK_INTERVAL_MS = 3000;
const AFTER_DRAWN_WAIT_MS = 100;

export const MONITOR_TEXTS = {
  notFound: 'Session not found.',
  unauthorised: "You're not authorized to join this session.",
  expired: 'This session has expired and can be deleted from the dashboard.',
  listenerRefused: 'Missing or insufficient permissions.',
} as const;

export class SessionMonitorEngine implements ReadableStore<MonitorState> {
  private readonly store: StateStore<MonitorState>;
  private readonly sessionId: string;
  private readonly viewer: MonitorViewer;
  private readonly kind: MonitorKind;
  private readonly records: SessionRecordStore;
  private readonly invoke: Invoke;
  private readonly notify: Notify;
  private readonly navigate: Navigate;
  private readonly timers: Timers;
  private readonly clock: Clock;
  private readonly console: Pick<Logger, 'log' | 'error'>;
  private readonly countdown: SessionCountdown;
  private readonly expireGuard = new ExpireGuard();
  private unlisten: (() => void) | null = null;
  // The latest record heard: every rewrite starts from it instead of
  // reading the record back, and one that lost a race waits for the next.
  private readonly heard: HeardRecord;
  private uploader: IntervalHandle | null = null;
  private uploading = false;
  private uplink: IntervalHandle | null = null;
  private disposed = false;
  private lastView: { state: MonitorState; view: MonitorView } | null = null;
  private readonly knownTools: FetchKnownTools | undefined;
  // Asked for once, when this page first uploads; the checks use none until it comes.
  private catalog: unknown = null;
  private catalogAsked = false;

  constructor(deps: MonitorEngineDependencies) {
    this.sessionId = deps.sessionId;
    this.viewer = deps.viewer;
    this.kind = deps.kind;
    this.records = deps.records;
    this.invoke = deps.invoke;
    this.notify = deps.notify;
    this.navigate = deps.navigate;
    this.timers = deps.timers ?? globalTimers;
    this.clock = deps.clock ?? systemClock;
    this.console = deps.console ?? console;
    this.knownTools = deps.knownTools;
    this.store = new StateStore(initialMonitorState(deps.sessionId));
    this.heard = new HeardRecord(this.timers);
    this.countdown = new SessionCountdown(
      this.timers,
      (seconds) => this.set({ remainingSeconds: seconds }),
      () => void this.end('automatic'),
    );
  }

  readonly getState = (): MonitorState => this.store.getState();

  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  /** What the screen derives from the state; computed once per state, its lists only when their inputs change. */
  view(): MonitorView {
    const state = this.getState();
    if (this.lastView?.state !== state) this.lastView = { state, view: monitorView(state, this.lastView ?? undefined) };
    return this.lastView.view;
  }

  /** Attaches the record listener; one engine serves one session id and one viewer. */
  start(): void {
    if (this.unlisten || this.disposed) return;
    this.unlisten = this.records.listen(
      this.sessionId,
      (record, version) => void this.onRecord(record, version),
      () => this.onListenerError(),
    );
  }

  dispose(): void {
    this.disposed = true;
    this.unlisten?.();
    this.unlisten = null;
    this.heard.close();
    this.countdown.stop();
    this.stopUploader();
    this.stopUplink();
  }

  setSearchText(searchText: string): void {
    this.set({ searchText });
  }

  setCustomEntryText(customEntryText: string): void {
    this.set({ customEntryText });
  }

  selectCandidate(userId: string | null): void {
    const state = this.getState();
    this.set({ selectedCandidateId: userId, ...shownFor(state.session, userId, this.viewer.uid, state.role) });
  }

  /** The live monitor shows a saved link before the record catches up. */
  showEmbeddedUrl(url: string): void {
    this.set({ embeddedUrl: url });
  }

  /** The video monitor shows a new embed (or its removal) before the record catches up. */
  showEmbeddedContent(content: MonitorState['embeddedContent']): void {
    this.set({ embeddedContent: content });
  }

  async addCustomEntry(): Promise<void> {
    const state = this.getState();
    if (state.role !== 'owner') return;
    const { entries, added } = addCustomEntry(state.ownCustomEntries, state.customEntryText);
    if (added === null) return;
    this.set({ ownCustomEntries: entries, customEntryText: '' });
    const recordEntries = state.session?.customSuspiciousApps ?? [];
    try {
      await this.records.update(this.sessionId, { customSuspiciousApps: [...recordEntries, added], lastUpdate: this.now() });
      this.notify('Custom App Added', `"${added}" will now be flagged as suspicious.`);
    } catch (error) {
      this.console.error('Error updating custom suspicious apps:', error);
      this.notify('Error', 'Failed to add custom app. Please try again.', 'destructive');
    }
  }

  async removeCustomEntry(entry: string): Promise<void> {
    const state = this.getState();
    if (state.role !== 'owner') return;
    this.set({ ownCustomEntries: removeCustomEntry(state.ownCustomEntries, entry) });
    const recordEntries = state.session?.customSuspiciousApps ?? [];
    try {
      await this.records.update(this.sessionId, {
        customSuspiciousApps: recordEntries.filter((kept) => kept !== entry),
        lastUpdate: this.now(),
      });
      this.notify('Custom App Removed', `"${entry}" is no longer flagged as suspicious.`);
    } catch (error) {
      this.console.error('Error removing custom suspicious app:', error);
      this.notify('Error', 'Failed to remove custom app. Please try again.', 'destructive');
    }
  }

  /**
   * Ends the session for everyone. Turned away while an expiry from this
   * page is still out, so a press and the countdown cannot both write.
   */
  async end(trigger: ExpireTrigger = 'manual'): Promise<void> {
    if (!this.sessionId || this.disposed) return;
    await this.expireGuard.run(async () => {
      this.set({ ending: true });
      // Taken now, for either trigger: what this page shows at the moment it ends.
      const state = this.getState();
      const rules = sessionRules(state);
      const wasSuspicious = (state.session?.suspiciousProcessHistory ?? []).length > 0 || state.shownProcesses.some((process) => rules.isSuspicious(process));
      try {
        await expireSession(
          { records: this.records, clock: this.clock },
          { sessionId: this.sessionId, trigger, userId: this.viewer.uid, finalProcessCount: state.shownProcesses.length, wasSuspicious },
        );
      } catch (error) {
        this.console.error('Error expiring session:', error);
        this.notify('Error', 'Failed to expire session. Please try again.', 'destructive');
        this.set({ ending: false });
        return 'reopen';
      }
      this.countdown.stop();
      if (!this.disposed) {
        this.notify('Session Expired', 'The monitoring session has expired and will auto-delete in 24 hours.');
        this.navigate('/dashboard');
      }
      return 'keep-closed';
    });
  }

  private async onRecord(record: SessionRecord | null, version?: RecordVersion): Promise<void> {
    if (this.disposed) return;
    this.heard.hear(version);
    if (record === null) return this.fail(MONITOR_TEXTS.notFound);

    const previous = this.getState();
    const ownCustomEntries = sameEntries(previous.session?.customSuspiciousApps, record.customSuspiciousApps)
      ? previous.ownCustomEntries
      : mergeCustomEntries(previous.ownCustomEntries, record.customSuspiciousApps ?? []);

    const uid = this.viewer.uid;
    const owner = record.userId === uid;
    const expected = record.expectedCandidateEmail === (this.viewer.email ?? '').toLowerCase();
    const listed = (record.candidates ?? []).some((entry) => entry.userId === uid);
    const role: ViewerRole = owner ? 'owner' : expected || listed ? 'candidate' : 'unauthorised';
    this.set({ session: record, ownCustomEntries, role });
    if (role === 'unauthorised') return this.fail(MONITOR_TEXTS.unauthorised);

    let { selectedCandidateId, autoSelected } = previous;
    const first = record.candidates?.[0];
    if (owner && first && !autoSelected) {
      selectedCandidateId = first.userId;
      autoSelected = true;
    }
    this.set({
      ...this.embedsOf(record),
      selectedCandidateId,
      autoSelected,
      ...shownFor(record, selectedCandidateId, uid, role),
    });

    if (!owner && expected && !listed) {
      await this.updateCandidateEntry({ joined: true });
      if (this.disposed) return;
    }

    if (isFinished(record.status)) {
      this.countdown.stop();
      return this.fail(MONITOR_TEXTS.expired);
    }
    this.set({ loading: false });
    this.runCandidateTimers(record);
    if (owner) this.afterDrawn(() => void this.recordHistory(record));
    if (record.createdAt) this.countdown.restart(remainingSeconds(record.createdAt.toMillis(), this.clock.now()));
  }

  // The history pass encodes and sends the whole array, main-thread work
  // that held up the very frame showing the rows it records: it waits for
  // that frame. A hidden page draws no frames, so it waits a moment at most.
  private afterDrawn(pass: () => void): void {
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      pass();
    };
    if (typeof globalThis.requestAnimationFrame === 'function') globalThis.requestAnimationFrame(() => this.timers.setTimeout(start, 0));
    this.timers.setTimeout(start, typeof globalThis.requestAnimationFrame === 'function' ? AFTER_DRAWN_WAIT_MS : 0);
  }

  private embedsOf(record: SessionRecord): Partial<MonitorState> {
    if (this.kind === 'live') return record.embeddedUrl ? { embeddedUrl: record.embeddedUrl } : {};
    const incoming = record.embeddedContent ?? null;
    const shown = this.getState().embeddedContent;
    if ((incoming?.url ?? null) === (shown?.url ?? null)) return {};
    return { embeddedContent: incoming ? { url: incoming.url, title: incoming.title } : null };
  }

  private onListenerError(): void {
    // The video monitor keeps its last state; the live one says why it stopped.
    if (this.kind === 'live') this.fail(MONITOR_TEXTS.listenerRefused);
  }

  private fail(error: string): void {
    this.set({ error, loading: false });
    this.stopUploader();
    this.stopUplink();
  }

  // The uploader keeps its own rhythm instead of restarting with every
  // record: restarted, every write in a session pushed each candidate's next
  // tick back and lined up the candidates of a video session to the same
  // moment, where all but one lost the race for the record and read it
  // afresh, every second.
  private runCandidateTimers(record: SessionRecord): void {
    const { role, error } = this.getState();
    const candidate = role === 'candidate' && error === null;
    if (!candidate) this.stopUploader();
    else if (this.uploader === null) this.startUploader();

    const uplink = candidate && this.kind === 'live' && record.status === 'active';
    if (!uplink) this.stopUplink();
    else if (this.uplink === null) {
      this.uplink = this.timers.setInterval(() => void this.uplinkTick(), NATIVE_UPLINK_INTERVAL_MS);
      void this.uplinkTick();
    }
  }

  private startUploader(): void {
    this.uploader = this.timers.setInterval(() => void this.uploadTick(), CANDIDATE_UPLOAD_INTERVAL_MS);
  }

  private stopUploader(): void {
    if (this.uploader !== null) this.timers.clearInterval(this.uploader);
    this.uploader = null;
  }

  private stopUplink(): void {
    if (this.uplink !== null) this.timers.clearInterval(this.uplink);
    this.uplink = null;
  }

  // A tick while the previous upload still waits for its turn is skipped:
  // the next one sends a newer list anyway. An upload that lost a race
  // restarts the rhythm from its end: the second it kept would line it up
  // with the winner's again, and lose again, every second.
  private async uploadTick(): Promise<void> {
    if (this.uploading) return;
    this.uploading = true;
    try {
      let listed: ProcessInfo[];
      const checked = this.checkIntegrity();
      try {
        listed = await this.invoke<ProcessInfo[]>('list_processes');
      } catch (error) {
        this.console.error('Failed to update candidate processes:', error);
        return;
      }
      const answer = await checked;
      if (this.disposed) return;
      this.set({ shownProcesses: listed });
      const changes: CandidateEntryChanges = { processes: listed };
      if (answer) changes.integritySignals = signalsSeen(answer.signals, this.getState().monitoredCandidate?.integritySignals, this.now());
      const lostRaces = await this.updateCandidateEntry(changes);
      if (lostRaces > 0 && this.uploader !== null) {
        this.stopUploader();
        this.startUploader();
      }
    } finally {
      this.uploading = false;
    }
  }

  // Beside the listing, on a bridge worker; a host without the check, or a
  // look that failed, leaves the entry's signals as they were.
  private async checkIntegrity(): Promise<IntegrityCheckAnswer | null> {
    if (!this.catalogAsked && this.knownTools) {
      this.catalogAsked = true;
      this.knownTools().then(
        (catalog) => (this.catalog = catalog),
        (error: unknown) => this.console.error('Failed to fetch the catalog of known tools:', error),
      );
    }
    try {
      const answer = await this.invoke<IntegrityCheckAnswer | undefined>('check_integrity', { catalog: this.catalog ?? NO_CATALOG });
      return Array.isArray(answer?.signals) ? answer : null;
    } catch (error) {
      this.console.error('Failed to check integrity:', error);
      return null;
    }
  }

  private async uplinkTick(): Promise<void> {
    try {
      const processes = await this.invoke<ProcessInfo[]>('list_processes');
      await this.invoke('update_candidate_processes', { sessionId: this.sessionId, processes });
      this.console.log(`Updated ${processes.length} processes for session ${this.sessionId}`);
    } catch (error) {
      this.console.error('Failed to update processes:', error);
    }
  }

  /** The races the rewrite lost on its way. */
  private async updateCandidateEntry(changes: CandidateEntryChanges): Promise<number> {
    try {
      const { lostRaces } = await this.records.rewrite(this.sessionId, (fresh) => candidateEntryChange(fresh, this.viewer, changes, this.now()), this.heard);
      return lostRaces;
    } catch (error) {
      this.console.error('Error updating candidate:', error);
      return 0;
    }
  }

  // Each pass works on its own record; a later record's pass may overlap it,
  // and the merge inside the transaction keeps the two from recording a
  // process twice. Its rewrites start from the latest record heard, which
  // after the pass's own write is stale until that write comes back.
  private async recordHistory(record: SessionRecord): Promise<void> {
    if (this.disposed) return;
    const rules = sessionRules({ session: record, ownCustomEntries: this.getState().ownCustomEntries });
    for (const entry of record.candidates ?? []) {
      if (!entry.processes && !entry.integritySignals) continue;
      const now = this.now();
      const additions = newHistoryEntries(entry, rules, this.sessionId, now);
      const signals = newIntegrityHistory(entry);
      if (additions.length === 0 && signals.length === 0) continue;
      try {
        await this.records.rewrite(this.sessionId, (fresh) => historyChange(fresh, entry.userId, additions, now, signals), this.heard);
      } catch (error) {
        this.console.error('Error updating suspicious process history:', error);
      }
      if (this.disposed) return;
    }
  }

  private now(): Timestamp {
    return Timestamp.fromMillis(this.clock.now());
  }

  private set(change: Partial<MonitorState>): void {
    if (!this.disposed) this.store.update(change);
  }
}

function sameEntries(a: readonly string[] | undefined, b: readonly string[] | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((entry, index) => entry === b[index]);
}
