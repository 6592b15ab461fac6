import { describe, expect, it } from 'vitest';
import { authErrorResponse } from '../auth/fake-auth-server';
import { SignInModel, UNVERIFIED_EMAIL_MESSAGE } from './sign-in-model';
import { accountsOverFakeServer, recordingLogger } from './test-accounts';

function signInScreen(email: string, password: string) {
  const accounts = accountsOverFakeServer();
  const log = recordingLogger();
  const model = new SignInModel({ auth: accounts.accountAuth, log });
  model.setEmail(email);
  model.setPassword(password);
  return { ...accounts, model, log };
}

describe('signing in', () => {
  it('signs an unverified account out again at once and says why', async () => {
    const { server, auth, model } = signInScreen('ada@x.io', 'secret1');
    server.addAccount({ email: 'ada@x.io', emailVerified: false });
    await model.signIn();
    expect(model.getState()).toMatchObject({ error: UNVERIFIED_EMAIL_MESSAGE, signingIn: false });
    expect(auth.currentUser).toBeNull();
  });

  it('leaves a verified account signed in and keeps "Signing In..." until the shell moves on', async () => {
    const { server, auth, model } = signInScreen('ada@x.io', 'secret1');
    server.addAccount({ email: 'ada@x.io', emailVerified: true });
    await model.signIn();
    expect(model.getState()).toMatchObject({ error: null, signingIn: true });
    expect(auth.currentUser?.uid).toBe('uid-1');
  });

  it('logs a refusal, shows its message and leaves the signing-in state', async () => {
    const { model, log } = signInScreen('ada@x.io', 'wrong');
    await model.signIn();
    expect(model.getState()).toMatchObject({ error: 'Invalid email or password. Please check your credentials.', signingIn: false });
    expect(log.lines).toEqual(['error: Sign in error:']);
  });

  it('clears an earlier message when trying again', async () => {
    const { server, model } = signInScreen('ada@x.io', 'secret1');
    await model.sendPasswordReset();
    expect(model.getState().success).not.toBeNull();
    server.addAccount({ email: 'ada@x.io', emailVerified: true });
    await model.signIn();
    expect(model.getState()).toMatchObject({ error: null, success: null });
  });
});

describe('password reset', () => {
  it('asks for the address first when the e-mail field is empty, and sends nothing', async () => {
    const { server, model } = signInScreen('', '');
    await model.sendPasswordReset();
    expect(model.getState()).toMatchObject({ error: 'Please enter your email address first.', sendingReset: false });
    expect(server.requests).toEqual([]);
  });

  it('sends the reset e-mail to the address as typed', async () => {
    const { server, model } = signInScreen(' Ada@x.io', '');
    await model.sendPasswordReset();
    expect(server.sent('accounts:sendOobCode').map((r) => r.body)).toEqual([{ requestType: 'PASSWORD_RESET', email: ' Ada@x.io' }]);
    expect(model.getState()).toMatchObject({ success: 'Password reset email sent! Check your inbox.', error: null, sendingReset: false });
  });

  it('logs a failure, shows its message and leaves the sending state', async () => {
    const { server, model, log } = signInScreen('nobody@x.io', '');
    server.override = () => authErrorResponse('EMAIL_NOT_FOUND');
    await model.sendPasswordReset();
    expect(model.getState()).toMatchObject({ error: 'No account found with this email address.', success: null, sendingReset: false });
    expect(log.lines).toEqual(['error: Password reset error:']);
  });
});
