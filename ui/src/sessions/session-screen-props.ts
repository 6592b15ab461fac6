import type { GuardedScreenProps } from '../app/screen-props';
import type { SessionServices } from './session-services';

export interface SessionScreenProps extends Pick<GuardedScreenProps, 'user' | 'navigate'> {
  /** Drawn inside the dashboard's content area rather than as a page of its own. */
  embedded?: boolean;
  /** Stand-ins for the store, bridge, notify, clock or timers; the shell's and the page's otherwise. */
  services?: Partial<SessionServices>;
}
