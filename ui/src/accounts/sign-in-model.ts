import { consoleLogger, type Logger } from '../lib/logger';
import { ModelState } from '../lib/model-state';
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
  log?: Logger;
}

export const UNVERIFIED_EMAIL_MESSAGE = 'Please verify your email before accessing the app.';

/**
 * The sign-in screen. A verified sign-in ends nothing here: the shell hears
 * of it and moves to the dashboard, so the screen keeps "Signing In..."
 * until it is gone.
 */
export class SignInModel extends ModelState<SignInState> {
  private readonly auth: SignInAuth;
  private readonly log: Logger;

  constructor({ auth, log = consoleLogger }: SignInDependencies) {
    super({ email: '', password: '', error: null, success: null, signingIn: false, sendingReset: false });
    this.auth = auth;
    this.log = log;
  }

  setEmail(email: string): void {
    this.update({ email });
  }

  setPassword(password: string): void {
    this.update({ password });
  }

  /** The form's own checks (both filled, an e-mail address's shape) have passed. */
  async signIn(): Promise<void> {
    const { email, password } = this.getState();
    this.update({ error: null, success: null, signingIn: true });
    try {
      const user = await this.auth.signIn(email, password);
      if (!user.emailVerified) {
        this.update({ error: UNVERIFIED_EMAIL_MESSAGE });
        await this.auth.signOut();
        this.update({ signingIn: false });
      }
    } catch (error) {
      this.log.error('Sign in error:', error);
      this.update({ error: signInErrorMessage(error), signingIn: false });
    }
  }

  async sendPasswordReset(): Promise<void> {
    const { email } = this.getState();
    if (email === '') {
      this.update({ error: 'Please enter your email address first.' });
      return;
    }
    this.update({ sendingReset: true, error: null, success: null });
    try {
      await this.auth.sendPasswordReset(email);
      this.update({ success: 'Password reset email sent! Check your inbox.' });
    } catch (error) {
      this.log.error('Password reset error:', error);
      this.update({ error: passwordResetErrorMessage(error) });
    } finally {
      this.update({ sendingReset: false });
    }
  }
}
