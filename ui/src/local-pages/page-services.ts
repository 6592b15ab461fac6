// What the local pages need from outside themselves. Pages take these as
// arguments so tests and the development host can stand in for the bridge,
// the clock and the message box.
import { invoke, type Invoke } from '../bridge/invoke';
import { consoleLogger, type Logger } from '../lib/logger';
import { globalTimers, type Timers } from '../lib/timers';
import type { Navigate } from '../lib/navigation';

export type IntervalTimers = Pick<Timers, 'setInterval' | 'clearInterval'>;

export interface PageServices {
  invoke: Invoke;
  timers: IntervalTimers;
  console: Pick<Logger, 'log' | 'error'>;
  /** A blocking message box, shown as it is, without the notification's "Toast: " line. */
  alert(message: string): void;
}

// The globals are looked up on every call rather than captured here, so a
// page picks up fake timers or a spied console installed after this module
// loaded.
export const browserServices: PageServices = {
  invoke,
  timers: globalTimers,
  console: consoleLogger,
  alert: (message) => window.alert(message),
};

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
