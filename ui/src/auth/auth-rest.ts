import { settings } from '../lib/settings';
import { authErrorFromServerMessage, internalError, networkRequestFailed } from './auth-error';
import type { AccountInfo, LookupResponse, OobRequest, OobResponse, SignInResponse, TokenResponse, UpdateRequest, UpdateResponse } from './auth-rest-types';
import type { FetchFunction } from '../documents/firestore';

export interface AuthRestOptions {
  apiKey?: string;
  authOrigin?: string;
  fetch?: FetchFunction;
}

/**
 * One request per call to the accounts API and the token endpoint; no
 * state, no retries. Every failure becomes an AuthError.
 */
export class AuthRest {
  private readonly apiKey: string;
  private readonly origin: string;
  private readonly fetch: FetchFunction;

  constructor(options: AuthRestOptions = {}) {
    this.apiKey = options.apiKey ?? settings.apiKey;
    this.origin = (options.authOrigin ?? settings.authOrigin).replace(/\/+$/, '');
    // Looked up at call time, so the page's fetch is called with its own `this`.
    this.fetch = options.fetch ?? ((url, init) => globalThis.fetch(url, init));
  }

  signUp(email: string, password: string): Promise<SignInResponse> {
    return this.accounts('signUp', { email, password, returnSecureToken: true });
  }

  signInWithPassword(email: string, password: string): Promise<SignInResponse> {
    return this.accounts('signInWithPassword', { email, password, returnSecureToken: true });
  }

  sendOobCode(request: OobRequest): Promise<OobResponse> {
    return this.accounts('sendOobCode', request);
  }

  update(request: UpdateRequest): Promise<UpdateResponse> {
    return this.accounts('update', request);
  }

  /** The one account an ID token names. */
  async lookup(idToken: string): Promise<AccountInfo> {
    const answer = await this.accounts<LookupResponse>('lookup', { idToken });
    const account = answer.users?.[0];
    if (!account) throw internalError('The accounts API named no account for this token');
    return account;
  }

  refresh(refreshToken: string): Promise<TokenResponse> {
    // Form encoding keeps this a simple cross-origin request, as OAuth token
    // endpoints expect.
    const body = new URLSearchParams({ grant_type: 'refresh_token', refresh_token: refreshToken }).toString();
    return this.post('token', body, 'application/x-www-form-urlencoded');
  }

  private accounts<T>(method: string, body: unknown): Promise<T> {
    return this.post(`accounts:${method}`, JSON.stringify(body), 'application/json');
  }

  private async post<T>(path: string, body: string, contentType: string): Promise<T> {
    const url = `${this.origin}/v1/${path}?key=${encodeURIComponent(this.apiKey)}`;
    let answer: unknown;
    let ok: boolean;
    try {
      const response = await this.fetch(url, { method: 'POST', headers: { 'Content-Type': contentType }, body });
      ok = response.ok;
      answer = JSON.parse(await response.text());
    } catch (failure) {
      // An answer that is not JSON (a proxy's error page, a cut body) counts
      // as not having reached the service, as the web SDK counts it.
      throw networkRequestFailed(failure);
    }
    const message = errorMessageOf(answer);
    if (ok && message === undefined) return answer as T;
    if (message === undefined) throw networkRequestFailed(`HTTP error without an error message`);
    throw authErrorFromServerMessage(message);
  }
}

function errorMessageOf(answer: unknown): string | undefined {
  if (answer === null || typeof answer !== 'object') return undefined;
  const { error } = answer as { error?: { message?: unknown } };
  return typeof error?.message === 'string' ? error.message : undefined;
}
