// Every address of the interface, in one place (the route table matches the
// patterns, and whoever navigates builds the address from the same text),
// and the way screens go there.

/** Goes to a path, adding a history entry. */
export type Navigate = (path: string) => void;

/**
 * The page's path through the History API: screens navigate by adding an
 * entry, the guard by replacing one, and going back or forward is heard
 * through popstate.
 */
export class BrowserLocation {
  private readonly listeners = new Set<() => void>();

  constructor(private readonly window: Window = globalThis.window) {}

  readonly getPath = (): string => this.window.location.pathname;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    this.window.addEventListener('popstate', listener);
    return () => {
      this.listeners.delete(listener);
      this.window.removeEventListener('popstate', listener);
    };
  };

  readonly navigate = (path: string): void => {
    this.window.history.pushState(null, '', path);
    this.changed();
  };

  readonly replace = (path: string): void => {
    this.window.history.replaceState(null, '', path);
    this.changed();
  };

  private changed(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

export const HOME_PATH = '/';
export const DASHBOARD_PATH = '/dashboard';
export const CREATE_SESSION_PATH = '/create-session';
export const JOIN_SESSION_PATH = '/join-session';
export const WAITING_ROOM_PATTERN = '/session-waiting/:sessionId';
export const MONITOR_PATTERN = '/monitor/:sessionId';
export const SYSTEM_MONITOR_PATH = '/monitor';
export const SYSTEM_ANALYTICS_PATH = '/ai-session';
export const CREATE_VIDEO_SESSION_PATH = '/create-video-session';
export const JOIN_VIDEO_SESSION_PATH = '/video-join';
export const VIDEO_WAITING_ROOM_PATH = '/video-session-waiting';
export const VIDEO_WAITING_ROOM_PATTERN = '/video-session-waiting/:sessionId';
export const VIDEO_MONITOR_PATTERN = '/video-session-monitor/:sessionId';

const withSession = (pattern: string, sessionId: string) => pattern.replace(':sessionId', sessionId);

export const waitingRoomPath = (sessionId: string) => withSession(WAITING_ROOM_PATTERN, sessionId);
export const monitorPath = (sessionId: string) => withSession(MONITOR_PATTERN, sessionId);
export const videoMonitorPath = (sessionId: string) => withSession(VIDEO_MONITOR_PATTERN, sessionId);
export const videoWaitingRoomPath = (sessionId: string) => withSession(VIDEO_WAITING_ROOM_PATTERN, sessionId);
