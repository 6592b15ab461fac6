// What the dashboard needs from outside itself: the shell's database,
// notify and message box by default, stand-ins in tests.
import type { Firestore } from '../documents/document-client';
import { consoleLogger, type Logger } from '../lib/logger';
import type { Notify, ShowMessageBox } from '../lib/notify';
import { systemClock, type Clock } from '../sessions/expire-session';
import { cloudSessionRecords, type SessionRecordStore } from '../sessions/session-record-store';
import { cloudDashboardSessions, type DashboardSessionStore } from './dashboard-sessions';

export interface DashboardServices {
  sessions: DashboardSessionStore;
  /** Where the expire operation writes. */
  records: Pick<SessionRecordStore, 'update'>;
  notify: Notify;
  showMessageBox: ShowMessageBox;
  console: Logger;
  clock: Clock;
}

export function dashboardServices(
  shell: { db: Firestore; notify: Notify; showMessageBox: ShowMessageBox },
  given: Partial<DashboardServices> = {},
): DashboardServices {
  return {
    sessions: given.sessions ?? cloudDashboardSessions(shell.db),
    records: given.records ?? cloudSessionRecords(shell.db),
    notify: given.notify ?? shell.notify,
    showMessageBox: given.showMessageBox ?? shell.showMessageBox,
    console: given.console ?? consoleLogger,
    clock: given.clock ?? systemClock,
  };
}
