import { settings } from '../lib/settings';
import { isRefusedByServer, NETWORK_REQUEST_FAILED } from './auth-error';
import { AuthRest, type AuthRestOptions } from './auth-rest';
import type { SignInResponse } from './auth-rest-types';
import { browserStore, type KeyValueStore } from './auth-storage';
import { needsRefresh, refreshDelay, tokensFromRefresh, tokensFromSignIn } from './auth-tokens';
import { parsePersistedUser, User } from './auth-user';
import type { AuthTokenProvider } from '../documents/firestore';

export type AuthStateObserver = (user: User | null) => void;
export type Unsubscribe = () => void;

export interface AuthOptions extends AuthRestOptions {
  /** Where the signed-in account is remembered; the web view's storage by default. */
  store?: KeyValueStore;
}

// A background refresh that could not reach the server tries again after
// this long, doubling up to the cap: a laptop waking up offline should not
// hammer the server, nor wait an hour once the network is back.
const FIRST_RETRY_MS = 30 * 1000;
const MAX_RETRY_MS = 16 * 60 * 1000;

/**
 * The deployment's accounts, and who is signed in on this machine.
 *
 * At start it restores the remembered account (renewing its token and
 * re-reading its profile), then reports the sign-in state once; after that
 * it reports every sign-in and every sign-out. Profile changes and token
 * refreshes are not reported: the shell decides who may pass its gate at
 * sign-in, not in between.
 */
export class Auth implements AuthTokenProvider {
  readonly rest: AuthRest;
  private readonly store: KeyValueStore;
  private readonly storageKey: string;
  private user: User | null = null;
  private initialized = false;
  private readonly ready: Promise<void>;
  private readonly observers = new Set<AuthStateObserver>();
  private readonly refreshes = new Map<User, Promise<string>>();
  private refreshTimer: ReturnType<typeof setTimeout> | undefined;
  private retryDelay = FIRST_RETRY_MS;

  constructor(options: AuthOptions = {}) {
    this.rest = new AuthRest(options);
    this.store = options.store ?? browserStore();
    this.storageKey = `tavrel:authUser:${options.apiKey ?? settings.apiKey}`;
    this.ready = this.restore();
  }

  get currentUser(): User | null {
    return this.user;
  }

  /** Settles once the remembered account has been restored or given up on. */
  authStateReady(): Promise<void> {
    return this.ready;
  }

  /**
   * Calls `observer` with the sign-in state once it is known (after the
   * restore at start, or soon after subscribing later), then at every
   * sign-in and sign-out.
   */
  onAuthStateChanged(observer: AuthStateObserver): Unsubscribe {
    this.observers.add(observer);
    if (this.initialized) {
      queueMicrotask(() => {
        if (this.observers.has(observer)) observer(this.user);
      });
    }
    return () => void this.observers.delete(observer);
  }

  /** The signed-in user's ID token for the document client; null when nobody is signed in. */
  async getIdToken(): Promise<string | null> {
    await this.ready;
    return this.user ? this.user.getIdToken() : null;
  }

  async signOut(): Promise<void> {
    await this.ready;
    if (!this.user) return;
    await this.forgetUser();
  }

  /** Makes the account of a sign-in or sign-up answer the signed-in user. */
  async signInWith(answer: SignInResponse): Promise<User> {
    await this.ready;
    const tokens = tokensFromSignIn(answer, Date.now());
    const user = new User(this, { uid: answer.localId, email: answer.email ?? null, displayName: null, emailVerified: false, tokens });
    // Sign-in answers say nothing about verification; the account record does.
    user.applyAccountInfo(await this.rest.lookup(tokens.idToken));
    await this.store.set(this.storageKey, JSON.stringify(user.toPersisted()));
    this.user = user;
    this.scheduleRefresh();
    this.report();
    return user;
  }

  /** Remembers a change to the signed-in user's profile or tokens. */
  async saveUser(user: User): Promise<void> {
    if (user !== this.user) return;
    await this.store.set(this.storageKey, JSON.stringify(user.toPersisted()));
    this.scheduleRefresh();
  }

  idTokenOf(user: User, forceRefresh: boolean): Promise<string> {
    if (!forceRefresh && !needsRefresh(user.tokens, Date.now())) return Promise.resolve(user.tokens.idToken);
    // Concurrent callers share one exchange: a refresh token may be single use.
    let pending = this.refreshes.get(user);
    if (!pending) {
      pending = this.refresh(user).finally(() => this.refreshes.delete(user));
      this.refreshes.set(user, pending);
    }
    return pending;
  }

  private async refresh(user: User): Promise<string> {
    try {
      user.tokens = tokensFromRefresh(await this.rest.refresh(user.tokens.refreshToken), Date.now());
    } catch (error) {
      // A refusal (revoked, disabled, deleted) ends the sign-in for good; an
      // unreachable server does not.
      if (user === this.user && isRefusedByServer(error)) await this.forgetUser();
      throw error;
    }
    await this.saveUser(user);
    return user.tokens.idToken;
  }

  private scheduleRefresh(delay?: number): void {
    clearTimeout(this.refreshTimer);
    const user = this.user;
    if (!user) return;
    this.refreshTimer = setTimeout(
      () => {
        this.idTokenOf(user, true).then(
          () => void (this.retryDelay = FIRST_RETRY_MS),
          (error: unknown) => {
            if (user !== this.user || (error as { code?: unknown }).code !== NETWORK_REQUEST_FAILED) return;
            this.scheduleRefresh(this.retryDelay);
            this.retryDelay = Math.min(this.retryDelay * 2, MAX_RETRY_MS);
          },
        );
      },
      delay ?? refreshDelay(user.tokens, Date.now()),
    );
  }

  private async forgetUser(): Promise<void> {
    // Forgotten on disk first, so a failure leaves memory and disk agreeing
    // (still signed in) instead of signing out now only to come back at the
    // next start.
    await this.store.remove(this.storageKey);
    clearTimeout(this.refreshTimer);
    this.user = null;
    this.report();
  }

  private report(): void {
    if (!this.initialized) return;
    for (const observer of [...this.observers]) observer(this.user);
  }

  private async restore(): Promise<void> {
    try {
      const saved = parsePersistedUser(await this.store.get(this.storageKey));
      if (saved) {
        const user = new User(this, saved);
        user.applyAccountInfo(await this.rest.lookup(await user.getIdToken()));
        await this.store.set(this.storageKey, JSON.stringify(user.toPersisted()));
        this.user = user;
        this.scheduleRefresh();
      }
    } catch (error) {
      // Whatever failed, this run starts signed out. Only an account the
      // server refused is forgotten; an unreachable server or a broken store
      // leaves it for the next start.
      if (isRefusedByServer(error)) await this.store.remove(this.storageKey).catch(() => undefined);
    } finally {
      this.initialized = true;
      this.report();
    }
  }
}

export function createAuth(options: AuthOptions = {}): Auth {
  return new Auth(options);
}
