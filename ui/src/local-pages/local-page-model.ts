// What the two local pages have in common: the listing loop, the search and
// the custom-entry panel, and the classified view drawn from them.
import { CLOSED_EMPTY_PANEL, withEntryRemoved, withInput, withOpenFlag, withTypedEntryAdded, type CustomEntryPanelState } from './custom-entry-panel';
import { LocalListingLoop, type ListingDependencies, type ListingState } from './local-listing-loop';
import { localProcessView, type LocalProcessView } from './local-process-view';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';

export interface LocalPageState {
  listing: ListingState;
  search: string;
  panel: CustomEntryPanelState;
  view: LocalProcessView;
}

type OwnState = Omit<LocalPageState, 'view'>;

export class LocalPageModel implements ReadableStore<LocalPageState> {
  private readonly loop: LocalListingLoop;
  private readonly store: StateStore<LocalPageState>;

  constructor(deps: ListingDependencies) {
    this.loop = new LocalListingLoop(deps);
    const listing = this.loop.getState();
    this.store = new StateStore<LocalPageState>({
      listing,
      search: '',
      panel: CLOSED_EMPTY_PANEL,
      view: localProcessView(listing.processes, '', CLOSED_EMPTY_PANEL.entries),
    });
    this.loop.subscribe(() => this.change({ listing: this.loop.getState() }));
  }

  readonly getState = () => this.store.getState();
  readonly subscribe = (listener: Listener) => this.store.subscribe(listener);

  open(): void {
    this.loop.open();
  }

  close(): void {
    this.loop.close();
  }

  refresh(): void {
    this.loop.refresh();
  }

  setSearch(search: string): void {
    this.change({ search });
  }

  setCustomInput(input: string): void {
    this.change({ panel: withInput(this.getState().panel, input) });
  }

  addTypedCustomEntry(): void {
    this.change({ panel: withTypedEntryAdded(this.getState().panel) });
  }

  removeCustomEntry(entry: string): void {
    this.change({ panel: withEntryRemoved(this.getState().panel, entry) });
  }

  toggleCustomPanel(): void {
    this.change({ panel: withOpenFlag(this.getState().panel, !this.getState().panel.open) });
  }

  closeCustomPanel(): void {
    this.change({ panel: withOpenFlag(this.getState().panel, false) });
  }

  // The classification is redone only when one of its three inputs changed,
  // not on every keystroke in the custom-entry input or flag flip.
  private change(change: Partial<OwnState>): void {
    const current = this.getState();
    const next = { ...current, ...change };
    if (next.listing.processes !== current.listing.processes || next.search !== current.search || next.panel.entries !== current.panel.entries) {
      next.view = localProcessView(next.listing.processes, next.search, next.panel.entries);
    }
    this.store.set(next);
  }
}
