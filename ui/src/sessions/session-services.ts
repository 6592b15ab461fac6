// What the session screens need from outside themselves. The screens take
// the shell's clients by default; tests and the development host pass
// stand-ins for any of them.
import { invoke, type Invoke } from '../bridge/invoke';
import type { Firestore } from '../documents/document-client';
import type { Notify } from '../lib/notify';
import { consoleLogger, type Logger } from '../lib/logger';
import { globalTimers, type Timers, type Clock, systemClock } from '../lib/timers';
import { copyText, type CopyText } from '../lib/copy-text';
import { cloudSessionRecords, type SessionRecordStore } from './session-record-store';
import type { GuardedScreenProps } from '../app/screen-props';
import { useState } from 'react';
import { useShell } from '../app/shell-services';

export interface SessionServices {
  records: SessionRecordStore;
  invoke: Invoke;
  notify: Notify;
  console: Pick<Logger, 'error' | 'warn'>;
  timers: Timers;
  clock: Clock;
  copyText: CopyText;
}

/** The shell's database and notify, the page's bridge, clock, timers and clipboard, unless given others. */
export function sessionServices(shell: { db: Firestore; notify: Notify }, given: Partial<SessionServices> = {}): SessionServices {
  return {
    records: given.records ?? cloudSessionRecords(shell.db),
    invoke: given.invoke ?? invoke,
    notify: given.notify ?? shell.notify,
    console: given.console ?? consoleLogger,
    timers: given.timers ?? globalTimers,
    clock: given.clock ?? systemClock,
    copyText: given.copyText ?? copyText,
  };
}

export interface SessionScreenProps extends Pick<GuardedScreenProps, 'user' | 'navigate'> {
  /** Drawn inside the dashboard's content area rather than as a page of its own. */
  embedded?: boolean;
  /** Stand-ins for the store, bridge, notify, clock or timers; the shell's and the page's otherwise. */
  services?: Partial<SessionServices>;
}

/** The services as they are when the screen opens; a screen's model is built once from them. */
export function useSessionServices(given: Partial<SessionServices> = {}): SessionServices {
  const shell = useShell();
  const [services] = useState(() => sessionServices(shell, given));
  return services;
}
