import { consoleLogger, type Logger } from './logger';

export type NotificationKind = 'default' | 'destructive';

/** How every screen reports an outcome to the user. */
export type Notify = (title: string, description: string, kind?: NotificationKind) => void;

/** A modal message box that blocks until dismissed; shown without the notification's console line. */
export type ShowMessageBox = (text: string) => void;

// The browser's own alert is the one box that truly blocks the page, so a
// step a screen takes after notifying happens only after the dismissal.
export const showMessageBox: ShowMessageBox = (text) => window.alert(text);

export function createNotify(show: ShowMessageBox = showMessageBox, log: Pick<Logger, 'log' | 'error'> = consoleLogger): Notify {
  return (title, description, kind = 'default') => {
    log.log(`Toast: ${title} - ${description}`);
    show(`${kind === 'destructive' ? 'Error: ' : ''}${title}\n${description}`);
  };
}
