// What the session screens need from outside themselves. The screens take
// the shell's clients by default; tests and the development host pass
// stand-ins for any of them.
import { invoke, type Invoke } from '../bridge/invoke';
import type { Firestore } from '../cloud/document-client';
import type { Notify } from '../shell/notify';
import { copyText, type CopyText } from './copy-text';
import { systemClock, type Clock } from './expire-session';
import { cloudSessionDocuments, type SessionDocuments } from './session-documents';
import { cloudSessionRecords, type SessionRecordStore } from './session-record-store';

export type SessionConsole = Pick<Console, 'error' | 'warn'>;

// Looked up on every call, so a console spied on after start-up still sees the lines.
export const globalConsole: SessionConsole = {
  error: (...data: unknown[]) => console.error(...data),
  warn: (...data: unknown[]) => console.warn(...data),
};

export type TimeoutHandle = ReturnType<typeof setTimeout>;
export type IntervalHandle = ReturnType<typeof setInterval>;

export interface Timers {
  setTimeout(callback: () => void, ms: number): TimeoutHandle;
  clearTimeout(handle: TimeoutHandle): void;
  setInterval(callback: () => void, ms: number): IntervalHandle;
  clearInterval(handle: IntervalHandle): void;
}

// Looked up on every call, so fake timers installed after this module loaded still take effect.
export const globalTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle),
  setInterval: (callback, ms) => setInterval(callback, ms),
  clearInterval: (handle) => clearInterval(handle),
};

export interface SessionServices {
  documents: SessionDocuments;
  records: SessionRecordStore;
  invoke: Invoke;
  notify: Notify;
  console: SessionConsole;
  timers: Timers;
  clock: Clock;
  copyText: CopyText;
}

/** The shell's database and notify, the page's bridge, clock, timers and clipboard, unless given others. */
export function sessionServices(shell: { db: Firestore; notify: Notify }, given: Partial<SessionServices> = {}): SessionServices {
  return {
    documents: given.documents ?? cloudSessionDocuments(shell.db),
    records: given.records ?? cloudSessionRecords(shell.db),
    invoke: given.invoke ?? invoke,
    notify: given.notify ?? shell.notify,
    console: given.console ?? globalConsole,
    timers: given.timers ?? globalTimers,
    clock: given.clock ?? systemClock,
    copyText: given.copyText ?? copyText,
  };
}
