import { ModelState } from '../lib/model-state';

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
export class SignInGate<U extends { emailVerified: boolean }> extends ModelState<SignInGateState<U>> {
  constructor(private readonly auth: AuthStateSource<U>) {
    super({ loading: true, currentUser: null });
  }

  /** Subscribes for the shell's whole life; returns the unsubscribe. */
  start(): () => void {
    return this.auth.onAuthStateChanged((user) => {
      const currentUser = user?.emailVerified ? user : null;
      const state = this.getState();
      if (state.loading || state.currentUser !== currentUser) this.update({ loading: false, currentUser });
    });
  }
}
