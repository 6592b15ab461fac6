import { consoleLogger, type Logger } from '../lib/logger';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import type { SignUpAuth } from './account-auth';
import { signUpErrorMessage } from './auth-messages';

export interface SignUpFields {
  fullName: string;
  email: string;
  password: string;
  confirmPassword: string;
}

export interface SignUpState extends SignUpFields {
  error: string | null;
  /** The success panel is shown and the form hidden. */
  succeeded: boolean;
  working: boolean;
}

export interface SignUpDependencies {
  auth: SignUpAuth;
  log?: Pick<Logger, 'log' | 'error'>;
}

const EMPTY_FIELDS: SignUpFields = { fullName: '', email: '', password: '', confirmPassword: '' };

export const MINIMUM_PASSWORD_LENGTH = 6;

/**
 * The sign-up screen. It ends by signing the new account out again: only a
 * verified address passes the sign-in gate, so the person signs in once
 * they have followed the link.
 */
export class SignUpModel implements ReadableStore<SignUpState> {
  private readonly store: StateStore<SignUpState>;
  private readonly auth: SignUpAuth;
  private readonly log: Pick<Logger, 'log' | 'error'>;

  readonly getState = (): SignUpState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor({ auth, log = consoleLogger }: SignUpDependencies) {
    this.store = new StateStore<SignUpState>({ ...EMPTY_FIELDS, error: null, succeeded: false, working: false });
    this.auth = auth;
    this.log = log;
  }

  setField(field: keyof SignUpFields, value: string): void {
    this.store.update({ [field]: value });
  }

  /** The form's own checks (all filled, an e-mail address's shape) have passed. */
  async createAccount(): Promise<void> {
    const { fullName, email, password, confirmPassword } = this.getState();
    this.store.update({ error: null, succeeded: false });
    if (password !== confirmPassword) {
      this.store.update({ error: 'Passwords do not match' });
      return;
    }
    if (password.length < MINIMUM_PASSWORD_LENGTH) {
      this.store.update({ error: 'Password must be at least 6 characters long' });
      return;
    }
    this.store.update({ working: true });
    this.log.log('Creating user account...');
    try {
      const account = await this.auth.createAccount(email, password);
      this.log.log('User account created successfully');
      this.log.log('Updating user profile...');
      await account.setDisplayName(fullName);
      this.log.log('User profile updated successfully');
      this.log.log('Sending email verification...');
      await account.sendEmailVerification();
      this.log.log('Email verification sent successfully');
      this.log.log('Signing out user...');
      await this.auth.signOut();
      this.log.log('User signed out successfully');
      this.store.update({ ...EMPTY_FIELDS, succeeded: true });
    } catch (error) {
      this.log.error('Sign up error:', error);
      this.store.update({ error: signUpErrorMessage(error) });
    } finally {
      this.store.update({ working: false });
    }
  }
}
