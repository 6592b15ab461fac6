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
