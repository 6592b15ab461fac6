import { describe, expect, it } from 'vitest';
import { authErrorResponse } from '../auth/fake-auth-server';
import { SignUpModel, type SignUpFields } from './sign-up-model';
import { accountsOverFakeServer, recordingLogger } from './test-accounts';

function signUpScreen(fields: SignUpFields) {
  const accounts = accountsOverFakeServer();
  const log = recordingLogger();
  const model = new SignUpModel({ auth: accounts.accountAuth, log });
  for (const [field, value] of Object.entries(fields)) model.setField(field as keyof SignUpFields, value);
  return { ...accounts, model, log };
}

const ADA = { fullName: 'Ada Lovelace', email: 'ada@x.io', password: 'secret1', confirmPassword: 'secret1' };

describe('creating an account', () => {
  it.each<[string, string, string, string]>([
    ['a mismatch is reported before the length', 'abc', 'abd', 'Passwords do not match'],
    ['a matching five-character password is too short', 'abcde', 'abcde', 'Password must be at least 6 characters long'],
  ])('%s, and nothing is sent', async (_name, password, confirmPassword, error) => {
    const { server, model } = signUpScreen({ ...ADA, password, confirmPassword });
    await model.createAccount();
    expect(model.getState()).toMatchObject({ error, working: false, succeeded: false });
    expect(server.requests).toEqual([]);
  });

  it('creates, names, verifies and signs out the account, then shows the panel with empty fields', async () => {
    const { server, auth, model, log } = signUpScreen(ADA);
    await model.createAccount();
    expect(model.getState()).toEqual({
      fullName: '',
      email: '',
      password: '',
      confirmPassword: '',
      error: null,
      succeeded: true,
      working: false,
    });
    expect(server.accounts[0]).toMatchObject({ email: 'ada@x.io', password: 'secret1', displayName: 'Ada Lovelace' });
    expect(server.sent('accounts:sendOobCode')[0].body).toMatchObject({ requestType: 'VERIFY_EMAIL' });
    expect(auth.currentUser).toBeNull();
    expect(log.lines).toEqual([
      'log: Creating user account...',
      'log: User account created successfully',
      'log: Updating user profile...',
      'log: User profile updated successfully',
      'log: Sending email verification...',
      'log: Email verification sent successfully',
      'log: Signing out user...',
      'log: User signed out successfully',
    ]);
  });

  it('leaves the account behind when verification fails, so trying again finds it exists', async () => {
    const { server, model, log } = signUpScreen(ADA);
    server.override = (request) => (request.method === 'accounts:sendOobCode' ? authErrorResponse('QUOTA_EXCEEDED') : undefined);
    await model.createAccount();
    expect(model.getState()).toMatchObject({ error: 'Failed to create account. Please try again.', succeeded: false, working: false, email: 'ada@x.io' });
    expect(log.lines.at(-1)).toBe('error: Sign up error:');

    server.override = () => undefined;
    await model.createAccount();
    expect(model.getState()).toMatchObject({ error: 'An account with this email already exists.', succeeded: false, working: false });
  });
});
