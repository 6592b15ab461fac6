import { consoleLogger, type Logger } from '../lib/logger';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import type { SignInAuth } from './account-auth';
import { passwordResetErrorMessage, signInErrorMessage } from './auth-messages';

export interface SignInState {
  email: string;
  password: string;
  error: string | null;
  success: string | null;
  signingIn: boolean;
  sendingReset: boolean;
}

export interface SignInDependencies {
  auth: SignInAuth;
  log?: Pick<Logger, 'log' | 'error'>;
}

export const UNVERIFIED_EMAIL_MESSAGE = 'Please verify your email before accessing the app.';

/**
 * The sign-in screen. A verified sign-in ends nothing here: the shell hears
 * of it and moves to the dashboard, so the screen keeps "Signing In..."
 * until it is gone.
 */
export class SignInModel implements ReadableStore<SignInState> {
  private readonly store: StateStore<SignInState>;
  private readonly auth: SignInAuth;
  private readonly log: Pick<Logger, 'log' | 'error'>;

  readonly getState = (): SignInState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor({ auth, log = consoleLogger }: SignInDependencies) {
    this.store = new StateStore<SignInState>({ email: '', password: '', error: null, success: null, signingIn: false, sendingReset: false });
    this.auth = auth;
    this.log = log;
  }

  setEmail(email: string): void {
    this.store.update({ email });
  }

  setPassword(password: string): void {
    this.store.update({ password });
  }

  /** The form's own checks (both filled, an e-mail address's shape) have passed. */
  async signIn(): Promise<void> {
    const { email, password } = this.getState();
    this.store.update({ error: null, success: null, signingIn: true });
    try {
      const user = await this.auth.signIn(email, password);
      if (!user.emailVerified) {
        this.store.update({ error: UNVERIFIED_EMAIL_MESSAGE });
        await this.auth.signOut();
        this.store.update({ signingIn: false });
      }
    } catch (error) {
      this.log.error('Sign in error:', error);
      this.store.update({ error: signInErrorMessage(error), signingIn: false });
    }
  }

  async sendPasswordReset(): Promise<void> {
    const { email } = this.getState();
    if (email === '') {
      this.store.update({ error: 'Please enter your email address first.' });
      return;
    }
    this.store.update({ sendingReset: true, error: null, success: null });
    try {
      await this.auth.sendPasswordReset(email);
      this.store.update({ success: 'Password reset email sent! Check your inbox.' });
    } catch (error) {
      this.log.error('Password reset error:', error);
      this.store.update({ error: passwordResetErrorMessage(error) });
    } finally {
      this.store.update({ sendingReset: false });
    }
  }
}
