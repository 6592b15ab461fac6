import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';

export interface SignInGateState<U> {
  /** True until the auth client first reports the sign-in state. */
  loading: boolean;
  /** The signed-in user, only when the e-mail address is verified. */
  currentUser: U | null;
}

export interface AuthStateSource<U> {
  onAuthStateChanged(observer: (user: U | null) => void): () => void;
}

/**
 * Who may pass the sign-in gate. An unverified account counts as nobody,
 * and an account verified while signed in counts only from its next
 * sign-in, because the auth client reports sign-ins, not profile changes.
 */
export class SignInGate<U extends { emailVerified: boolean }> implements ReadableStore<SignInGateState<U>> {
  private readonly store: StateStore<SignInGateState<U>>;
  readonly getState = (): SignInGateState<U> => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor(private readonly auth: AuthStateSource<U>) {
    this.store = new StateStore<SignInGateState<U>>({ loading: true, currentUser: null });
  }

  private unsubscribe: (() => void) | null = null;

  /** Follows the auth client's reports until closed. */
  open(): void {
    this.unsubscribe ??= this.auth.onAuthStateChanged((user) => {
      const currentUser = user?.emailVerified ? user : null;
      const state = this.getState();
      if (state.loading || state.currentUser !== currentUser) this.store.update({ loading: false, currentUser });
    });
  }

  close(): void {
    this.unsubscribe?.();
    this.unsubscribe = null;
  }
}
