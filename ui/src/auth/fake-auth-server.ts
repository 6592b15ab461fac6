// A stand-in for the accounts API in this folder's tests: e-mail and
// password accounts, numbered tokens, and a hook to answer any request
// differently (a refusal, a network failure).
import type { FetchFunction } from '../documents/firestore';

export const AUTH_ORIGIN = 'https://auth.test';
export const API_KEY = 'test-key';

export interface FakeAccount {
  uid: string;
  email: string;
  password: string;
  emailVerified: boolean;
  displayName?: string;
}

export interface AuthRequest {
  /** "accounts:signUp", "token", … */
  method: string;
  url: string;
  contentType: string;
  /** The JSON body, or the form fields of a token request. */
  body: Record<string, unknown>;
}

type Override = (request: AuthRequest) => Response | Promise<Response> | undefined;

export function authErrorResponse(message: string, status = 400): Response {
  return new Response(JSON.stringify({ error: { code: status, message, status: 'INVALID_ARGUMENT' } }), { status });
}

export class FakeAuthServer {
  readonly accounts: FakeAccount[] = [];
  readonly requests: AuthRequest[] = [];
  /** Answers a request instead of the server when it returns a response. */
  override: Override = () => undefined;
  private issued = 0;
  private readonly holders = new Map<string, string>();

  readonly fetch: FetchFunction = async (url, init) => {
    const parsed = new URL(url);
    const contentType = new Headers(init.headers).get('Content-Type') ?? '';
    const text = String(init.body ?? '');
    const body = contentType.startsWith('application/json') ? (JSON.parse(text) as Record<string, unknown>) : Object.fromEntries(new URLSearchParams(text));
    const request: AuthRequest = { method: parsed.pathname.replace(/^\/v1\//, ''), url, contentType, body };
    this.requests.push(request);
    return (await this.override(request)) ?? this.answer(request);
  };

  addAccount(account: Partial<FakeAccount> & { email: string }): FakeAccount {
    const created = { uid: `uid-${this.accounts.length + 1}`, password: 'secret1', emailVerified: false, ...account };
    this.accounts.push(created);
    return created;
  }

  /** The requests of one kind, e.g. "token". */
  sent(method: string): AuthRequest[] {
    return this.requests.filter((r) => r.method === method);
  }

  private issue(account: FakeAccount) {
    this.issued += 1;
    const idToken = `id-${account.uid}-${this.issued}`;
    const refreshToken = `refresh-${account.uid}-${this.issued}`;
    this.holders.set(idToken, account.uid);
    this.holders.set(refreshToken, account.uid);
    return { idToken, refreshToken, expiresIn: '3600' };
  }

  private byToken(token: unknown): FakeAccount | undefined {
    const uid = this.holders.get(String(token));
    return this.accounts.find((a) => a.uid === uid);
  }

  private answer({ method, body }: AuthRequest): Response {
    const ok = (value: unknown) => new Response(JSON.stringify(value), { status: 200 });
    switch (method) {
      case 'accounts:signUp': {
        if (this.accounts.some((a) => a.email === body.email)) return authErrorResponse('EMAIL_EXISTS');
        const account = this.addAccount({ email: String(body.email), password: String(body.password) });
        return ok({ localId: account.uid, email: account.email, ...this.issue(account) });
      }
      case 'accounts:signInWithPassword': {
        const account = this.accounts.find((a) => a.email === body.email && a.password === body.password);
        if (!account) return authErrorResponse('INVALID_LOGIN_CREDENTIALS');
        return ok({ localId: account.uid, email: account.email, registered: true, ...this.issue(account) });
      }
      case 'accounts:lookup': {
        const account = this.byToken(body.idToken);
        if (!account) return authErrorResponse('INVALID_ID_TOKEN');
        const { uid, email, emailVerified, displayName } = account;
        return ok({ users: [{ localId: uid, email, emailVerified, displayName }] });
      }
      case 'accounts:update': {
        const account = this.byToken(body.idToken);
        if (!account) return authErrorResponse('INVALID_ID_TOKEN');
        account.displayName = String(body.displayName);
        return ok({ localId: account.uid, email: account.email, displayName: account.displayName, ...this.issue(account) });
      }
      case 'accounts:sendOobCode':
        return ok({ email: body.email ?? this.byToken(body.idToken)?.email });
      case 'token': {
        const account = this.byToken(body.refresh_token);
        if (!account) return authErrorResponse('INVALID_REFRESH_TOKEN');
        const { idToken, refreshToken, expiresIn } = this.issue(account);
        return ok({ id_token: idToken, refresh_token: refreshToken, expires_in: expiresIn, user_id: account.uid, token_type: 'Bearer' });
      }
      default:
        return authErrorResponse('NOT_FOUND', 404);
    }
  }
}
