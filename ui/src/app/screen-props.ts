import type { User } from '../auth/auth-client';
import type { Navigate } from '../lib/navigation';

/** The ":name" parts of the route's path, decoded. */
export type RouteParams = Readonly<Record<string, string>>;

export interface ScreenProps<U> {
  user: U;
  params: RouteParams;
  /** Goes to a path, adding a history entry. */
  navigate: Navigate;
}

/** A screen anyone may reach, told whether someone is signed in. */
export type OpenScreenProps = ScreenProps<User | null>;

/** A screen behind the sign-in gate: there is always a verified user. */
export type GuardedScreenProps = ScreenProps<User>;
