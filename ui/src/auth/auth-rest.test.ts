import { describe, expect, it } from 'vitest';
import { AuthRest } from './auth-rest';
import { API_KEY, AUTH_ORIGIN, authErrorResponse, FakeAuthServer } from './fake-auth-server';

function restOver(server: FakeAuthServer) {
  return new AuthRest({ apiKey: API_KEY, authOrigin: `${AUTH_ORIGIN}/`, fetch: server.fetch });
}

describe('the requests the accounts API receives', () => {
  it.each<[string, (rest: AuthRest) => Promise<unknown>, string, string, Record<string, unknown>]>([
    ['sign-up', (r) => r.signUp('a@x.io', 'pw1234'), 'accounts:signUp', 'application/json', { email: 'a@x.io', password: 'pw1234', returnSecureToken: true }],
    [
      'sign-in',
      (r) => r.signInWithPassword('a@x.io', 'pw1234'),
      'accounts:signInWithPassword',
      'application/json',
      { email: 'a@x.io', password: 'pw1234', returnSecureToken: true },
    ],
    [
      'password reset',
      (r) => r.sendOobCode({ requestType: 'PASSWORD_RESET', email: 'a@x.io' }),
      'accounts:sendOobCode',
      'application/json',
      { requestType: 'PASSWORD_RESET', email: 'a@x.io' },
    ],
    [
      'verification',
      (r) => r.sendOobCode({ requestType: 'VERIFY_EMAIL', idToken: 't' }),
      'accounts:sendOobCode',
      'application/json',
      { requestType: 'VERIFY_EMAIL', idToken: 't' },
    ],
    [
      'display name',
      (r) => r.update({ idToken: 't', displayName: 'Ada L', returnSecureToken: true }),
      'accounts:update',
      'application/json',
      { idToken: 't', displayName: 'Ada L', returnSecureToken: true },
    ],
    ['lookup', (r) => r.lookup('t'), 'accounts:lookup', 'application/json', { idToken: 't' }],
    ['token refresh', (r) => r.refresh('r/1+2'), 'token', 'application/x-www-form-urlencoded', { grant_type: 'refresh_token', refresh_token: 'r/1+2' }],
  ])('%s', async (_name, call, method, contentType, body) => {
    const server = new FakeAuthServer();
    server.override = () => new Response(JSON.stringify({ users: [{ localId: 'u' }] }));
    await call(restOver(server));
    expect(server.requests).toEqual([{ method, url: `${AUTH_ORIGIN}/v1/${method}?key=${API_KEY}`, contentType, body }]);
  });
});

describe('error codes', () => {
  const refusal = (message: string) => () => authErrorResponse(message);
  it.each<[string, () => Response | Promise<Response>, string]>([
    ['INVALID_LOGIN_CREDENTIALS', refusal('INVALID_LOGIN_CREDENTIALS'), 'auth/invalid-credential'],
    ['EMAIL_EXISTS', refusal('EMAIL_EXISTS'), 'auth/email-already-in-use'],
    ['INVALID_EMAIL', refusal('INVALID_EMAIL'), 'auth/invalid-email'],
    ['WEAK_PASSWORD with a detail', refusal('WEAK_PASSWORD : Password should be at least 6 characters'), 'auth/weak-password'],
    ['USER_DISABLED', refusal('USER_DISABLED'), 'auth/user-disabled'],
    ['TOO_MANY_ATTEMPTS_TRY_LATER', refusal('TOO_MANY_ATTEMPTS_TRY_LATER'), 'auth/too-many-requests'],
    ['EMAIL_NOT_FOUND', refusal('EMAIL_NOT_FOUND'), 'auth/user-not-found'],
    ['INVALID_PASSWORD', refusal('INVALID_PASSWORD'), 'auth/wrong-password'],
    ['MISSING_PASSWORD', refusal('MISSING_PASSWORD'), 'auth/missing-password'],
    ['OPERATION_NOT_ALLOWED', refusal('OPERATION_NOT_ALLOWED'), 'auth/operation-not-allowed'],
    ['INVALID_ID_TOKEN', refusal('INVALID_ID_TOKEN'), 'auth/invalid-user-token'],
    ['TOKEN_EXPIRED', refusal('TOKEN_EXPIRED'), 'auth/user-token-expired'],
    ['USER_NOT_FOUND', refusal('USER_NOT_FOUND'), 'auth/user-token-expired'],
    ['INVALID_REFRESH_TOKEN', refusal('INVALID_REFRESH_TOKEN'), 'auth/invalid-refresh-token'],
    ['a message no table names', refusal('SOMETHING_NEW'), 'auth/something-new'],
    ['an unreachable server', () => Promise.reject(new TypeError('Failed to fetch')), 'auth/network-request-failed'],
    ['a page that is not JSON', () => new Response('<html>Bad Gateway</html>', { status: 502 }), 'auth/network-request-failed'],
  ])('%s → %s', async (_name, answer, code) => {
    const server = new FakeAuthServer();
    server.override = answer;
    await expect(restOver(server).signInWithPassword('a@x.io', 'pw')).rejects.toMatchObject({ name: 'AuthError', code });
  });

  it('keeps the server detail in the message', async () => {
    const server = new FakeAuthServer();
    server.override = () => authErrorResponse('WEAK_PASSWORD : Password should be at least 6 characters');
    await expect(restOver(server).signUp('a@x.io', 'pw')).rejects.toThrow('Password should be at least 6 characters');
  });
});
