// Exporting a session's evidence report: the page composes the lines, the
// native side writes the PDF beside the Q&A reports and says where; the
// interviewer is told the path and may open its folder.
import type { Invoke } from '../bridge/invoke';
import type { Notify } from '../lib/notify';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import { evidenceReport, type ReportedSession } from './evidence-report';
import type { Logger } from '../lib/logger';
import { type Clock, systemClock } from '../lib/timers';

export interface ReportExportState {
  exporting: boolean;
  /** The saved file's full path, while the interviewer has not dismissed it. */
  savedPath: string | null;
}

export interface ReportExportDependencies {
  invoke: Invoke;
  notify: Notify;
  clock?: Clock;
  console?: Pick<Logger, 'error'>;
}

interface SavedReport {
  fileName: string;
  folder: string;
}

/** Composes the session's report and has the native side save it; resolves with the file's full path. */
export async function saveEvidenceReport(
  invoke: Invoke,
  sessionId: string,
  record: ReportedSession,
  ownerEmail: string | null,
  nowMillis: number,
): Promise<string> {
  const report = evidenceReport({ sessionId, record, ownerEmail, generatedAtMillis: nowMillis });
  const saved = await invoke<SavedReport>('generate_session_report', { sessionId, report });
  return `${saved.folder.replace(/\/$/, '')}/${saved.fileName}`;
}

export class SessionReportExport implements ReadableStore<ReportExportState> {
  private readonly store = new StateStore<ReportExportState>({ exporting: false, savedPath: null });
  private readonly deps: ReportExportDependencies;
  private savedSession: string | null = null;

  constructor(deps: ReportExportDependencies) {
    this.deps = deps;
  }

  readonly getState = (): ReportExportState => this.store.getState();

  /** The session whose report was saved last, so only its button shows where. */
  get savedFor(): string | null {
    return this.savedSession;
  }

  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  /** A second press while one export runs does nothing. */
  async export(sessionId: string, record: ReportedSession, ownerEmail: string | null): Promise<void> {
    if (this.getState().exporting) return;
    this.store.update({ exporting: true });
    try {
      const savedPath = await saveEvidenceReport(this.deps.invoke, sessionId, record, ownerEmail, (this.deps.clock ?? systemClock).now());
      this.savedSession = sessionId;
      this.store.update({ exporting: false, savedPath });
    } catch (error) {
      (this.deps.console ?? console).error('Error exporting session report:', error);
      this.deps.notify('Error', `Failed to export the report: ${String(error)}`, 'destructive');
      this.store.update({ exporting: false });
    }
  }

  async openFolder(): Promise<void> {
    try {
      await this.deps.invoke('open_report_folder');
    } catch (error) {
      this.deps.notify('Error', `Failed to open the folder: ${String(error)}`, 'destructive');
    }
  }

  dismiss(): void {
    this.store.update({ savedPath: null });
  }
}
