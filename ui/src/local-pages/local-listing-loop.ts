// The local listing loop of the System Analytics and System Monitor pages:
// this machine's processes at once and then every three seconds, for as long
// as the page is open.
import type { IntervalHandle } from '../lib/timers';
import type { PageServices } from './page-services';
import type { ProcessInfo } from '../rules/process';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';

export const LISTING_INTERVAL_MS = 3000;

export const LISTING_FAILED_TEXT = 'Failed to fetch system processes. Make sure the application has proper permissions.';

export interface ListingState {
  processes: readonly ProcessInfo[];
  /** The failure text of the last attempt that failed; every attempt clears it as it starts. */
  error: string;
  /** True until the first attempt ends. */
  loading: boolean;
  /** A manual refresh is under way; the next attempt to end, whichever it is, clears it. */
  refreshing: boolean;
}

export type ListingDependencies = Pick<PageServices, 'invoke' | 'timers' | 'console'>;

const INITIAL_STATE: ListingState = { processes: [], error: '', loading: true, refreshing: false };

interface Opening {
  timer: IntervalHandle;
}

export class LocalListingLoop implements ReadableStore<ListingState> {
  private readonly deps: ListingDependencies;
  private readonly store = new StateStore<ListingState>(INITIAL_STATE);
  // Identifies the current opening of the page. An answer that comes back
  // after the page closed (calls are never cancelled) finds it changed and
  // is dropped.
  private opening: Opening | null = null;

  constructor(deps: ListingDependencies) {
    this.deps = deps;
  }

  readonly getState = () => this.store.getState();
  readonly subscribe = (listener: Listener) => this.store.subscribe(listener);

  open(): void {
    if (this.opening !== null) return;
    const { console, timers } = this.deps;
    console.log('🚀 LocalMonitor mounted, starting process monitoring...');
    const timer = timers.setInterval(() => {
      console.log('⏰ Auto-refresh triggered');
      void this.attempt();
    }, LISTING_INTERVAL_MS);
    this.opening = { timer };
    void this.attempt();
  }

  close(): void {
    if (this.opening === null) return;
    this.deps.console.log('🛑 LocalMonitor unmounted, stopping auto-refresh');
    this.deps.timers.clearInterval(this.opening.timer);
    this.opening = null;
  }

  refresh(): void {
    if (this.opening === null) return;
    this.deps.console.log('🔄 Manual refresh triggered');
    this.store.update({ refreshing: true });
    void this.attempt();
  }

  // Attempts are not serialised: a slow `ps` may still be running when the
  // next tick starts another, and whichever answers last wins. Both are
  // snapshots of the same machine a few seconds apart, so either is fine.
  private async attempt(): Promise<void> {
    const opening = this.opening;
    const { console, invoke } = this.deps;
    this.store.update({ error: '' });
    console.log('🔍 Fetching local system processes...');
    try {
      const processes = await invoke<ProcessInfo[]>('list_processes');
      if (this.opening !== opening) return;
      console.log(`✅ Retrieved ${processes.length} processes from system`);
      this.store.update({ processes, loading: false, refreshing: false });
    } catch (error) {
      if (this.opening !== opening) return;
      console.error('🔥 Error fetching local processes:', error);
      this.store.update({ error: LISTING_FAILED_TEXT, loading: false, refreshing: false });
    }
  }
}

/**
 * What a local page shows below its header. A failure only takes over the
 * page while there is no list to show; with a list it becomes a warning
 * above the (possibly stale) list.
 */
export type ListingPhase = 'loading' | 'failed' | 'listed';

export function listingPhase({ loading, error, processes }: ListingState): ListingPhase {
  if (loading) return 'loading';
  return error !== '' && processes.length === 0 ? 'failed' : 'listed';
}
