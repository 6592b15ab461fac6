import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Auth } from './auth';
import { signInWithEmailAndPassword, updateProfile } from './auth-operations';
import { memoryStore, type KeyValueStore } from './auth-storage';
import { REFRESH_MARGIN_MS } from './auth-tokens';
import type { User } from './auth-user';
import { API_KEY, AUTH_ORIGIN, authErrorResponse, FakeAuthServer } from './fake-auth-server';

const STORAGE_KEY = `tavrel:authUser:${API_KEY}`;
const HOUR = 3600 * 1000;

function startAuth(server: FakeAuthServer, store: KeyValueStore = memoryStore()) {
  const auth = new Auth({ apiKey: API_KEY, authOrigin: AUTH_ORIGIN, fetch: server.fetch, store });
  const reports: (string | null)[] = [];
  auth.onAuthStateChanged((user) => reports.push(user ? user.uid : null));
  return { auth, reports, store };
}

/** A machine that signed in to `account` earlier: its store and the server that knows it. */
async function rememberedSignIn(account: { email: string; emailVerified?: boolean }) {
  const server = new FakeAuthServer();
  server.addAccount(account);
  const store = memoryStore();
  await signInWithEmailAndPassword(startAuth(server, store).auth, account.email, 'secret1');
  server.requests.length = 0;
  return { server, store };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('sign-in state reports', () => {
  it('reports once at start, then at every sign-in and sign-out, but not when the profile or token changes', async () => {
    const server = new FakeAuthServer();
    server.addAccount({ email: 'ada@x.io' });
    const { auth, reports } = startAuth(server);
    await settle();
    expect(reports).toEqual([null]);

    const { user } = await signInWithEmailAndPassword(auth, 'ada@x.io', 'secret1');
    expect(user).toMatchObject({ uid: 'uid-1', email: 'ada@x.io', emailVerified: false, displayName: null });
    await updateProfile(user, { displayName: 'Ada' });
    await user.getIdToken(true);
    server.accounts[0].emailVerified = true;
    await auth.signOut();
    await auth.signOut();
    await signInWithEmailAndPassword(auth, 'ada@x.io', 'secret1');
    await signInWithEmailAndPassword(auth, 'ada@x.io', 'secret1');
    expect(reports).toEqual([null, 'uid-1', null, 'uid-1', 'uid-1']);
    expect(auth.currentUser?.emailVerified).toBe(true);
  });

  it('gives a subscriber that comes after the start the current state once', async () => {
    const { server, store } = await rememberedSignIn({ email: 'ada@x.io', emailVerified: true });
    const { auth } = startAuth(server, store);
    await auth.authStateReady();
    const late: (User | null)[] = [];
    auth.onAuthStateChanged((user) => late.push(user));
    await settle();
    expect(late).toEqual([auth.currentUser]);
  });
});

describe('the remembered account', () => {
  it('is restored at the next start with its profile re-read, and forgotten at sign-out', async () => {
    const { server, store } = await rememberedSignIn({ email: 'ada@x.io' });
    server.accounts[0].emailVerified = true;
    const { auth, reports } = startAuth(server, store);
    await settle();
    expect(reports).toEqual(['uid-1']);
    expect(auth.currentUser).toMatchObject({ uid: 'uid-1', email: 'ada@x.io', emailVerified: true });
    expect(server.requests.map((r) => r.method)).toEqual(['accounts:lookup']);

    await auth.signOut();
    expect(await store.get(STORAGE_KEY)).toBeNull();
    const { reports: afterSignOut } = startAuth(server, store);
    await settle();
    expect(afterSignOut).toEqual([null]);
  });

  it('renews an expired token before reading the profile', async () => {
    const { server, store } = await rememberedSignIn({ email: 'ada@x.io', emailVerified: true });
    vi.setSystemTime(Date.now() + 2 * HOUR);
    const { auth, reports } = startAuth(server, store);
    await settle();
    expect(reports).toEqual(['uid-1']);
    expect(server.requests.map((r) => r.method)).toEqual(['token', 'accounts:lookup']);
    expect(server.sent('accounts:lookup')[0].body.idToken).toBe(await auth.getIdToken());
  });

  it.each<[string, () => Response | Promise<Response>, boolean]>([
    ['the server refuses it', () => authErrorResponse('USER_DISABLED'), false],
    ['the server cannot be reached', () => Promise.reject(new TypeError('Failed to fetch')), true],
  ])('starts signed out when %s, and is kept only if the server never answered', async (_case, answer, kept) => {
    const { server, store } = await rememberedSignIn({ email: 'ada@x.io', emailVerified: true });
    server.override = answer;
    const { reports } = startAuth(server, store);
    await settle();
    expect(reports).toEqual([null]);
    expect((await store.get(STORAGE_KEY)) !== null).toBe(kept);
  });

  it('falls back to signed out when the store itself fails', async () => {
    const broken: KeyValueStore = { ...memoryStore(), get: () => Promise.reject(new Error('quota')) };
    const { reports } = startAuth(new FakeAuthServer(), broken);
    await settle();
    expect(reports).toEqual([null]);
  });
});

describe('ID token refresh', () => {
  async function signedIn() {
    const server = new FakeAuthServer();
    server.addAccount({ email: 'ada@x.io', emailVerified: true });
    const { auth, reports, store } = startAuth(server);
    await signInWithEmailAndPassword(auth, 'ada@x.io', 'secret1');
    const firstToken = await auth.getIdToken();
    return { server, auth, reports, store, firstToken };
  }

  it('renews the token in the background before it expires, and remembers the new one', async () => {
    const { server, auth, store, firstToken } = await signedIn();
    await vi.advanceTimersByTimeAsync(HOUR - REFRESH_MARGIN_MS - 1);
    expect(server.sent('token')).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(server.sent('token')).toHaveLength(1);

    const renewed = await auth.getIdToken();
    expect(renewed).not.toBe(firstToken);
    expect(server.sent('token')).toHaveLength(1);
    expect(await store.get(STORAGE_KEY)).toContain(renewed);
    // And again for the renewed token's own lifetime.
    await vi.advanceTimersByTimeAsync(HOUR - REFRESH_MARGIN_MS);
    expect(server.sent('token')).toHaveLength(2);
  });

  it('renews on demand when the background refresh did not run, sharing one exchange between callers', async () => {
    const { server, auth, firstToken } = await signedIn();
    // A machine asleep: the clock moves on, the timer has not fired yet.
    vi.setSystemTime(Date.now() + HOUR - 1000);
    const [a, b] = await Promise.all([auth.getIdToken(), auth.getIdToken()]);
    expect(a).toBe(b);
    expect(a).not.toBe(firstToken);
    expect(server.sent('token')).toHaveLength(1);
  });

  it('tries again later when the server cannot be reached, and stays signed in', async () => {
    const { server, auth, reports } = await signedIn();
    server.override = (request) => (request.method === 'token' ? Promise.reject(new TypeError('offline')) : undefined);
    await vi.advanceTimersByTimeAsync(HOUR - REFRESH_MARGIN_MS);
    expect(server.sent('token')).toHaveLength(1);
    server.override = () => undefined;
    await vi.advanceTimersByTimeAsync(30 * 1000);
    expect(server.sent('token')).toHaveLength(2);
    expect(auth.currentUser).not.toBeNull();
    expect(reports).toEqual([null, 'uid-1']);
  });

  it('signs out when the server refuses the refresh token', async () => {
    const { server, auth, reports, store } = await signedIn();
    server.override = (request) => (request.method === 'token' ? authErrorResponse('TOKEN_EXPIRED') : undefined);
    await vi.advanceTimersByTimeAsync(HOUR - REFRESH_MARGIN_MS);
    expect(auth.currentUser).toBeNull();
    expect(reports).toEqual([null, 'uid-1', null]);
    expect(await store.get(STORAGE_KEY)).toBeNull();
    await expect(auth.getIdToken()).resolves.toBeNull();
  });
});
