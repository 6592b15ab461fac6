// What the local pages need from outside themselves. Pages take these as
// arguments so tests and the development host can stand in for the bridge,
// the clock and the message box.
import { invoke, type Invoke } from '../bridge/invoke';

export type IntervalHandle = ReturnType<typeof setInterval>;

export interface IntervalTimers {
  setInterval(callback: () => void, ms: number): IntervalHandle;
  clearInterval(handle: IntervalHandle): void;
}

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
  timers: {
    setInterval: (callback, ms) => setInterval(callback, ms),
    clearInterval: (handle) => clearInterval(handle),
  },
  console: {
    log: (...data: unknown[]) => console.log(...data),
    error: (...data: unknown[]) => console.error(...data),
  },
  alert: (message) => window.alert(message),
};
