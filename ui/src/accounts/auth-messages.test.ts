import { describe, expect, it } from 'vitest';
import { AuthError } from '../auth/auth-error';
import { passwordResetErrorMessage, signInErrorMessage, signUpErrorMessage } from './auth-messages';

const error = (code: string) => new AuthError(code, code);

describe('messages for auth error codes', () => {
  it.each<[string, (e: unknown) => string, unknown, string]>([
    ['sign in', signInErrorMessage, error('auth/user-not-found'), 'No account found with this email address.'],
    ['sign in', signInErrorMessage, error('auth/wrong-password'), 'Incorrect password. Please try again.'],
    ['sign in', signInErrorMessage, error('auth/invalid-email'), 'Please enter a valid email address.'],
    ['sign in', signInErrorMessage, error('auth/user-disabled'), 'This account has been disabled.'],
    ['sign in', signInErrorMessage, error('auth/too-many-requests'), 'Too many failed attempts. Please try again later.'],
    ['sign in', signInErrorMessage, error('auth/invalid-credential'), 'Invalid email or password. Please check your credentials.'],
    ['sign in', signInErrorMessage, error('auth/network-request-failed'), 'Sign in failed. Please check your credentials and try again.'],
    ['sign in', signInErrorMessage, new Error('no code'), 'Sign in failed. Please check your credentials and try again.'],
    ['password reset', passwordResetErrorMessage, error('auth/user-not-found'), 'No account found with this email address.'],
    ['password reset', passwordResetErrorMessage, error('auth/invalid-email'), 'Please enter a valid email address.'],
    ['password reset', passwordResetErrorMessage, error('auth/too-many-requests'), 'Failed to send password reset email. Please try again.'],
    ['sign up', signUpErrorMessage, error('auth/email-already-in-use'), 'An account with this email already exists.'],
    ['sign up', signUpErrorMessage, error('auth/invalid-email'), 'Please enter a valid email address.'],
    ['sign up', signUpErrorMessage, error('auth/operation-not-allowed'), 'Email/password accounts are not enabled.'],
    ['sign up', signUpErrorMessage, error('auth/weak-password'), 'Password should be at least 6 characters long.'],
    ['sign up', signUpErrorMessage, error('toString'), 'Failed to create account. Please try again.'],
    ['sign up', signUpErrorMessage, null, 'Failed to create account. Please try again.'],
  ])('%s: %o', (_screen, messageFor, thrown, message) => {
    expect(messageFor(thrown)).toBe(message);
  });
});
