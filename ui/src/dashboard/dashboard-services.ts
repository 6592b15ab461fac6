// What the dashboard needs from outside itself: the shell's database,
// notify and message box by default, stand-ins in tests.
import type { Firestore } from '../documents/document-client';
import { consoleLogger, type Logger } from '../lib/logger';
import type { Notify, ShowMessageBox } from '../lib/notify';
import { cloudSessionRecords, type SessionRecordStore } from '../sessions/session-record-store';
import { type Clock, systemClock } from '../lib/timers';

export interface DashboardServices {
  records: SessionRecordStore;
  notify: Notify;
  showMessageBox: ShowMessageBox;
  console: Pick<Logger, 'log' | 'error'>;
  clock: Clock;
}

export function dashboardServices(
  shell: { db: Firestore; notify: Notify; showMessageBox: ShowMessageBox },
  given: Partial<DashboardServices> = {},
): DashboardServices {
  return {
    records: given.records ?? cloudSessionRecords(shell.db),
    notify: given.notify ?? shell.notify,
    showMessageBox: given.showMessageBox ?? shell.showMessageBox,
    console: given.console ?? consoleLogger,
    clock: given.clock ?? systemClock,
  };
}
