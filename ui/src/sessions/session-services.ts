// What the session screens need from outside themselves. The screens take
// the shell's clients by default; tests and the development host pass
// stand-ins for any of them.
import { invoke, type Invoke } from '../bridge/invoke';
import type { Firestore } from '../documents/document-client';
import type { Notify } from '../lib/notify';
import { globalTimers, type Timers } from '../lib/timers';
import { copyText, type CopyText } from '../lib/copy-text';
import { systemClock, type Clock } from './expire-session';
import { cloudSessionDocuments, type SessionDocuments } from './session-documents';
import { cloudSessionRecords, type SessionRecordStore } from './session-record-store';

export type SessionConsole = Pick<Console, 'error' | 'warn'>;

// Looked up on every call, so a console spied on after start-up still sees the lines.
export const globalConsole: SessionConsole = {
  error: (...data: unknown[]) => console.error(...data),
  warn: (...data: unknown[]) => console.warn(...data),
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
