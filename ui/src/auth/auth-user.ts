import type { Auth } from './auth';
import type { AccountInfo } from './auth-rest-types';
import type { TokenSet } from './auth-tokens';

/** What the user's account and tokens look like in the remembering store. */
export interface PersistedUser {
  uid: string;
  email: string | null;
  displayName: string | null;
  emailVerified: boolean;
  tokens: TokenSet;
}

/**
 * A signed-in account. Its profile is what the server said at sign-in (or
 * at the last update through this client); it is not re-read on its own,
 * so a verification done elsewhere shows only after the next sign-in.
 */
export class User {
  readonly uid: string;
  email: string | null;
  displayName: string | null;
  emailVerified: boolean;
  /** The auth client's own; screens use getIdToken(). */
  tokens: TokenSet;

  constructor(
    readonly auth: Auth,
    saved: PersistedUser,
  ) {
    this.uid = saved.uid;
    this.email = saved.email;
    this.displayName = saved.displayName;
    this.emailVerified = saved.emailVerified;
    this.tokens = saved.tokens;
  }

  /** A valid ID token, refreshed first when it is about to run out. */
  getIdToken(forceRefresh = false): Promise<string> {
    return this.auth.idTokenOf(this, forceRefresh);
  }

  applyAccountInfo(info: AccountInfo): void {
    this.email = info.email ?? null;
    this.displayName = info.displayName || null;
    this.emailVerified = info.emailVerified === true;
  }

  toPersisted(): PersistedUser {
    return { uid: this.uid, email: this.email, displayName: this.displayName, emailVerified: this.emailVerified, tokens: this.tokens };
  }
}

function isTokenSet(value: unknown): value is TokenSet {
  const tokens = value as Partial<TokenSet> | null | undefined;
  return typeof tokens?.idToken === 'string' && typeof tokens.refreshToken === 'string' && typeof tokens.expirationTime === 'number';
}

/** The remembered user, or null when the text is absent or not one we wrote. */
export function parsePersistedUser(text: string | null): PersistedUser | null {
  if (text === null) return null;
  let saved: Partial<PersistedUser> | null;
  try {
    saved = JSON.parse(text) as Partial<PersistedUser> | null;
  } catch {
    return null;
  }
  if (typeof saved?.uid !== 'string' || !isTokenSet(saved.tokens)) return null;
  return {
    uid: saved.uid,
    email: typeof saved.email === 'string' ? saved.email : null,
    displayName: typeof saved.displayName === 'string' ? saved.displayName : null,
    emailVerified: saved.emailVerified === true,
    tokens: saved.tokens,
  };
}
