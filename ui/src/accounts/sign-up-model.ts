import { consoleLogger, type Logger } from '../lib/logger';
import { ModelState } from '../lib/model-state';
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
  log?: Logger;
}

const EMPTY_FIELDS: SignUpFields = { fullName: '', email: '', password: '', confirmPassword: '' };

export const MINIMUM_PASSWORD_LENGTH = 6;

/**
 * The sign-up screen. It ends by signing the new account out again: only a
 * verified address passes the sign-in gate, so the person signs in once
 * they have followed the link.
 */
export class SignUpModel extends ModelState<SignUpState> {
  private readonly auth: SignUpAuth;
  private readonly log: Logger;

  constructor({ auth, log = consoleLogger }: SignUpDependencies) {
    super({ ...EMPTY_FIELDS, error: null, succeeded: false, working: false });
    this.auth = auth;
    this.log = log;
  }

  setField(field: keyof SignUpFields, value: string): void {
    this.update({ [field]: value });
  }

  /** The form's own checks (all filled, an e-mail address's shape) have passed. */
  async createAccount(): Promise<void> {
    const { fullName, email, password, confirmPassword } = this.getState();
    this.update({ error: null, succeeded: false });
    if (password !== confirmPassword) {
      this.update({ error: 'Passwords do not match' });
      return;
    }
    if (password.length < MINIMUM_PASSWORD_LENGTH) {
      this.update({ error: 'Password must be at least 6 characters long' });
      return;
    }
    this.update({ working: true });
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
      this.update({ ...EMPTY_FIELDS, succeeded: true });
    } catch (error) {
      this.log.error('Sign up error:', error);
      this.update({ error: signUpErrorMessage(error) });
    } finally {
      this.update({ working: false });
    }
  }
}
