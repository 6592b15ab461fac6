import type { Navigate, PageServices } from './page-services';

/** The part of the signed-in account the local pages care about: that there is one. */
export interface SignedInUser {
  uid: string;
}

export interface LocalPageProps {
  /** The current user the guard or the dashboard hands over; the pages list nothing without one. */
  user: SignedInUser | null;
  /** Used by the stand-alone page's way back to the dashboard. */
  navigate: Navigate;
  /** Drawn inside the dashboard's content area rather than as a page of its own. */
  embedded?: boolean;
  /** Stand-ins for the bridge, timers, console or message box; the real ones otherwise. */
  services?: Partial<PageServices>;
}
