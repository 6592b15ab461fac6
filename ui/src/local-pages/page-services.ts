// What the local pages need from outside themselves. Pages take these as
// arguments so tests and the development host can stand in for the bridge,
// the clock and the message box.
import { invoke, type Invoke } from '../bridge/invoke';
import { globalTimers, type Timers } from '../lib/timers';

export type IntervalTimers = Pick<Timers, 'setInterval' | 'clearInterval'>;

export type PageConsole = Pick<Console, 'log' | 'error'>;

export interface PageServices {
  invoke: Invoke;
  timers: IntervalTimers;
  console: PageConsole;
  /** A blocking message box, shown as it is, without the notification's "Toast: " line. */
  alert(message: string): void;
}

export type Navigate = (path: string) => void;

// The globals are looked up on every call rather than captured here, so a
// page picks up fake timers or a spied console installed after this module
// loaded.
export const browserServices: PageServices = {
  invoke,
  timers: globalTimers,
  console: {
    log: (...data: unknown[]) => console.log(...data),
    error: (...data: unknown[]) => console.error(...data),
  },
  alert: (message) => window.alert(message),
};
