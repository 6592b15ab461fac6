// The account screens' tests run their models against the real auth client
// over the fake accounts API, so the adapter and the client's sign-in
// state are checked along with the screens' rules.
import { Auth } from '../auth/auth';
import { memoryStore } from '../auth/auth-storage';
import { API_KEY, AUTH_ORIGIN, FakeAuthServer } from '../auth/fake-auth-server';
import type { Logger } from '../lib/logger';
import { accountAuthFor } from './account-auth';

export function accountsOverFakeServer() {
  const server = new FakeAuthServer();
  const auth = new Auth({ apiKey: API_KEY, authOrigin: AUTH_ORIGIN, fetch: server.fetch, store: memoryStore() });
  return { server, auth, accountAuth: accountAuthFor(auth) };
}

/** Records console lines as "log: …" and "error: …". */
export function recordingLogger(): Pick<Logger, 'log' | 'error'> & { lines: string[] } {
  const lines: string[] = [];
  return {
    lines,
    log: (...data: unknown[]) => void lines.push(`log: ${data.join(' ')}`),
    error: (first: unknown) => void lines.push(`error: ${String(first)}`),
  };
}
