// What the live session monitor screen keeps beside its engine: the link
// dialog, which opens by itself once per visit when a session goes live
// with nothing to show; the custom-entry and side panels; and saving the
// link both people see in the frame.
import { Timestamp } from '../documents/document-client';
import type { SessionRecordStore } from '../sessions/session-record-store';
import type { Notify } from '../lib/notify';
import { embeddableAddress } from './embedded-link';
import { SessionMonitorEngine } from './session-monitor-engine';
import type { MonitorEngineDependencies, MonitorViewer } from './session-monitor-services';
import { SessionReportExport } from './session-report-export';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import { DASHBOARD_PATH } from '../local-pages/system-monitor-model';
import type { Navigate } from '../lib/navigation';
import type { Logger } from '../lib/logger';
import { type Clock, systemClock } from '../lib/timers';

export type SessionMonitorScreenDependencies = Omit<MonitorEngineDependencies, 'kind'>;

export interface SessionMonitorScreenState {
  linkDialogOpen: boolean;
  linkInput: string;
  /** Once set, the dialog opens only when asked for, for the rest of the visit. */
  linkDialogOpenedByItself: boolean;
  customPanelOpen: boolean;
  sidePanelExpanded: boolean;
  /** The flagged total when the side panel was minimised: more than that since is new. */
  flaggedWhenMinimised: number;
}

export class SessionMonitorScreenModel implements ReadableStore<SessionMonitorScreenState> {
  readonly engine: SessionMonitorEngine;
  /** The header's "Report". */
  readonly report: SessionReportExport;
  readonly viewer: MonitorViewer;
  private readonly store = new StateStore<SessionMonitorScreenState>({
    linkDialogOpen: false,
    linkInput: '',
    linkDialogOpenedByItself: false,
    customPanelOpen: false,
    sidePanelExpanded: true,
    flaggedWhenMinimised: 0,
  });
  private readonly sessionId: string;
  private readonly records: SessionRecordStore;
  private readonly notify: Notify;
  private readonly navigate: Navigate;
  private readonly clock: Clock;
  private readonly console: Pick<Logger, 'log' | 'error'>;
  private unwatch: (() => void) | null = null;

  constructor(deps: SessionMonitorScreenDependencies) {
    this.engine = new SessionMonitorEngine({ ...deps, kind: 'live' });
    this.report = new SessionReportExport({ invoke: deps.invoke, notify: deps.notify, clock: deps.clock, console: deps.console });
    this.viewer = deps.viewer;
    this.sessionId = deps.sessionId;
    this.records = deps.records;
    this.notify = deps.notify;
    this.navigate = deps.navigate;
    this.clock = deps.clock ?? systemClock;
    this.console = deps.console ?? console;
  }

  readonly getState = (): SessionMonitorScreenState => this.store.getState();

  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  /** Starts the engine. Closing is final: the engine cannot listen again once disposed. */
  open(): void {
    this.unwatch = this.engine.subscribe(() => this.openLinkDialogWhenLive());
    this.engine.start();
  }

  close(): void {
    this.unwatch?.();
    this.unwatch = null;
    this.engine.dispose();
  }

  openLinkDialog(): void {
    this.store.update({ linkDialogOpen: true });
  }

  /** "Skip for Now": the typed text stays for the next opening. */
  closeLinkDialog(): void {
    this.store.update({ linkDialogOpen: false });
  }

  setLinkInput(linkInput: string): void {
    this.store.update({ linkInput });
  }

  async saveLink(): Promise<void> {
    const address = embeddableAddress(this.getState().linkInput);
    if (address === null) return;
    try {
      await this.records.update(this.sessionId, { embeddedUrl: address, lastUpdate: Timestamp.fromMillis(this.clock.now()) });
    } catch (error) {
      this.console.error('Error saving embedded URL:', error);
      this.notify('Error', 'Failed to save the embedded link. Please try again.', 'destructive');
      return;
    }
    this.engine.showEmbeddedUrl(address);
    this.store.update({ linkDialogOpen: false, linkInput: '' });
    this.notify('Link Added', 'The embedded link has been saved to the session.');
  }

  toggleCustomPanel(): void {
    this.store.update({ customPanelOpen: !this.getState().customPanelOpen });
  }

  closeCustomPanel(): void {
    this.store.update({ customPanelOpen: false });
  }

  /** Only the layout changes; the engine runs on while the side panel is hidden. */
  toggleSidePanel(): void {
    const expanded = !this.getState().sidePanelExpanded;
    this.store.update(expanded ? { sidePanelExpanded: true } : { sidePanelExpanded: false, flaggedWhenMinimised: this.engine.view().flaggedTotal });
  }

  goToDashboard(): void {
    this.navigate(DASHBOARD_PATH);
  }

  // Judged on processed records only (loading off, no error), for either role.
  private openLinkDialogWhenLive(): void {
    if (this.getState().linkDialogOpenedByItself) return;
    const { session, loading, error, embeddedUrl } = this.engine.getState();
    if (loading || error !== null || session?.status !== 'active' || embeddedUrl !== null) return;
    this.store.update({ linkDialogOpen: true, linkDialogOpenedByItself: true });
  }
}
