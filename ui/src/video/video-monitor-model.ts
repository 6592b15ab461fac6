// What the video session monitor keeps beside its engine: the layout and
// panels, content embedded for every participant, the Ask-AI box over the
// session's Q&A log, the export of that log as a PDF report, and the
// owner's evidence report of the session.
import { Timestamp } from '../documents/document-client';
import type { CallFunction } from './video-room';
import type { ShowMessageBox } from '../lib/notify';
import { type Listener, type ReadableStore, StateStore } from '../lib/state-store';
import { embeddableAddress } from '../monitor/embedded-link';
import { SessionMonitorEngine } from '../monitor/session-monitor-engine';
import type { MonitorEngineDependencies, MonitorViewer } from '../monitor/session-monitor-services';
import { SessionReportExport } from '../monitor/session-report-export';
import type { EmbedPreset } from './embed-presets';
import { type QnaLog, type QnaRecord, reportEntry } from './qna-log';
import type { Logger } from '../lib/logger';
import { type Clock, systemClock } from '../lib/timers';

export interface VideoMonitorDependencies extends Omit<MonitorEngineDependencies, 'kind'> {
  qna: QnaLog;
  /** The hosted functions, called as the signed-in viewer. */
  callFunction: CallFunction;
  showMessageBox: ShowMessageBox;
}

export interface VideoMonitorState {
  expanded: boolean;
  customPanelOpen: boolean;
  askAiOpen: boolean;
  embedDialogOpen: boolean;
  embedTitle: string;
  embedUrl: string;
  question: string;
  asking: boolean;
  /** The log as last received, oldest first; only kept while the Ask-AI box is open. */
  qna: readonly QnaRecord[];
}

const DASHBOARD_PATH = '/dashboard';

function messageOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : String(error);
}

/** The typed address when it is an absolute URL (with "https://" put in front of a bare host), else null. */
export function embedAddress(typed: string): URL | null {
  const address = embeddableAddress(typed);
  return address === null ? null : new URL(address);
}

export class VideoMonitorModel implements ReadableStore<VideoMonitorState> {
  readonly engine: SessionMonitorEngine;
  /** The header's "Report", as on the live monitor. */
  readonly report: SessionReportExport;
  readonly viewer: MonitorViewer;
  private readonly store = new StateStore<VideoMonitorState>({
    expanded: false,
    customPanelOpen: false,
    askAiOpen: false,
    embedDialogOpen: false,
    embedTitle: '',
    embedUrl: '',
    question: '',
    asking: false,
    qna: [],
  });
  private readonly deps: VideoMonitorDependencies;
  private readonly clock: Clock;
  private readonly console: Pick<Logger, 'log' | 'error'>;
  private unlistenQna: (() => void) | null = null;

  constructor(deps: VideoMonitorDependencies) {
    this.engine = new SessionMonitorEngine({ ...deps, kind: 'video' });
    this.report = new SessionReportExport({ invoke: deps.invoke, notify: deps.notify, clock: deps.clock, console: deps.console });
    this.viewer = deps.viewer;
    this.deps = deps;
    this.clock = deps.clock ?? systemClock;
    this.console = deps.console ?? console;
  }

  readonly getState = (): VideoMonitorState => this.store.getState();

  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  open(): void {
    this.engine.start();
  }

  /** Final, as the engine's dispose is. */
  close(): void {
    this.stopQna();
    this.engine.dispose();
  }

  toggleExpanded(): void {
    this.store.update({ expanded: !this.getState().expanded });
  }

  toggleCustomPanel(): void {
    this.store.update({ customPanelOpen: !this.getState().customPanelOpen });
  }

  closeCustomPanel(): void {
    this.store.update({ customPanelOpen: false });
  }

  goToDashboard(): void {
    this.deps.navigate(DASHBOARD_PATH);
  }

  // ---- Embedded content

  openEmbedDialog(): void {
    this.store.update({ embedDialogOpen: true });
  }

  /** "Cancel" and the close button: the inputs stay for the next opening. */
  closeEmbedDialog(): void {
    this.store.update({ embedDialogOpen: false });
  }

  setEmbedTitle(embedTitle: string): void {
    this.store.update({ embedTitle });
  }

  setEmbedUrl(embedUrl: string): void {
    this.store.update({ embedUrl });
  }

  usePreset(preset: EmbedPreset): void {
    this.store.update({ embedTitle: preset.title, embedUrl: preset.url });
  }

  canEmbed(): boolean {
    return this.getState().embedUrl.trim() !== '';
  }

  async embed(): Promise<void> {
    const { embedUrl, embedTitle } = this.getState();
    const address = embedAddress(embedUrl);
    if (address === null) return;
    const url = embeddableAddress(embedUrl)!;
    const title = embedTitle.trim() || address.hostname;
    this.engine.showEmbeddedContent({ url, title });
    this.store.update({ embedDialogOpen: false, embedTitle: '', embedUrl: '' });
    const now = this.now();
    try {
      await this.deps.records.update(this.deps.sessionId, { embeddedContent: { url, title, timestamp: now }, lastUpdate: now });
      this.deps.notify('Content Embedded', `"${title}" is now embedded for all participants.`);
    } catch (error) {
      this.console.error('Error embedding content:', error);
      this.deps.notify('Error', 'Failed to embed content. Please try again.', 'destructive');
    }
  }

  async removeEmbed(): Promise<void> {
    this.engine.showEmbeddedContent(null);
    try {
      await this.deps.records.update(this.deps.sessionId, { embeddedContent: null, lastUpdate: this.now() });
      this.deps.notify('Content Removed', 'Embedded content has been removed.');
    } catch (error) {
      this.console.error('Error removing embedded content:', error);
    }
  }

  // ---- Ask AI

  toggleAskAi(): void {
    const askAiOpen = !this.getState().askAiOpen;
    this.store.update({ askAiOpen });
    if (askAiOpen) this.startQna();
    else this.stopQna();
  }

  setQuestion(question: string): void {
    this.store.update({ question });
  }

  canAsk(): boolean {
    const { asking, question } = this.getState();
    return !asking && question.trim() !== '';
  }

  async ask(): Promise<void> {
    if (!this.canAsk()) return;
    const { question } = this.getState();
    this.store.update({ asking: true });
    try {
      const response = await this.deps.callFunction('/askAIQuestion', { question, sessionId: this.deps.sessionId, userId: this.deps.viewer.uid });
      const answer: unknown = await response.json();
      // A refusal is JSON too; only a stored answer clears the question.
      if (!response.ok) throw new Error(`askAIQuestion answered ${response.status}: ${JSON.stringify(answer)}`);
      this.store.update({ question: '' });
    } catch (error) {
      this.console.error('Error asking AI:', error);
    } finally {
      this.store.update({ asking: false });
    }
  }

  // ---- Export

  async exportReport(): Promise<void> {
    const { sessionId, viewer, qna, invoke, showMessageBox, notify } = this.deps;
    if (!viewer.uid || !sessionId) return;
    try {
      const qnaEntries = (await qna.readAll(sessionId)).map(reportEntry);
      const fileName = await invoke<string>('generate_qna_pdf', { sessionId, qnaEntries });
      showMessageBox(`PDF saved at: ${fileName}`);
    } catch (error) {
      this.console.error('Error exporting Q&A PDF:', error);
      notify('Export Failed', `The Q&A report could not be saved: ${messageOf(error)}`, 'destructive');
    }
  }

  private startQna(): void {
    if (this.unlistenQna) return;
    this.unlistenQna = this.deps.qna.listen(
      this.deps.sessionId,
      (qna) => this.store.update({ qna }),
      (error) => this.console.error('Error listening to Q&A entries:', error),
    );
  }

  private stopQna(): void {
    this.unlistenQna?.();
    this.unlistenQna = null;
  }

  private now(): Timestamp {
    return Timestamp.fromMillis(this.clock.now());
  }
}
