// The System Analytics page's AI scan: the whole local list goes to the
// hosted analysis, and its lines come back as recommendations.
import type { PageServices } from './page-services';
import type { ProcessInfo } from '../rules/process';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';

export const SCAN_FAILED_ALERT = 'Server overloaded. Please wait a few seconds and try again.';

export interface AiScanState {
  recommendations: readonly string[];
  scanning: boolean;
}

export type AiScanDependencies = Pick<PageServices, 'invoke' | 'console' | 'alert'>;

export interface ScanSource {
  /** The page's whole list, whatever the search shows. */
  processes(): readonly ProcessInfo[];
}

const INITIAL_STATE: AiScanState = { recommendations: [], scanning: false };

export class AiScan implements ReadableStore<AiScanState> {
  private readonly deps: AiScanDependencies;
  private readonly source: ScanSource;
  private readonly store = new StateStore<AiScanState>(INITIAL_STATE);
  private opening: object | null = null;

  constructor(deps: AiScanDependencies, source: ScanSource) {
    this.deps = deps;
    this.source = source;
  }

  readonly getState = () => this.store.getState();
  readonly subscribe = (listener: Listener) => this.store.subscribe(listener);

  // Pages open their models only while a user is signed in, so a scan asked
  // for on a closed page is also the "nobody signed in" case.
  open(): void {
    this.opening ??= {};
  }

  // A scan still running when the page closes is answered into the void; the
  // overlay is lowered here because that answer will not do it.
  close(): void {
    this.opening = null;
    if (this.getState().scanning) this.store.update({ scanning: false });
  }

  async run(): Promise<void> {
    const opening = this.opening;
    const processes = this.source.processes();
    if (opening === null || processes.length === 0 || this.getState().scanning) return;
    this.store.update({ scanning: true });
    const argument = processes.map(({ pid, name }) => ({ pid: String(pid), name }));
    const { console, invoke, alert } = this.deps;
    try {
      const recommendations = await invoke<string[]>('analyze_processes_with_ai', { processes: argument });
      if (this.opening !== opening) return;
      this.store.update({ recommendations, scanning: false });
    } catch (error) {
      if (this.opening !== opening) return;
      // Whatever went wrong (network, the model's answer, the bridge), the
      // user can only wait and retry; the detail is for the console.
      console.error('🔥 AI scan error:', error);
      alert(SCAN_FAILED_ALERT);
      this.store.update({ scanning: false });
    }
  }
}
