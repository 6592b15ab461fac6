import type { SignInResponse, TokenResponse } from './auth-rest-types';

export interface TokenSet {
  idToken: string;
  refreshToken: string;
  /** Milliseconds since the epoch, on this machine's clock. */
  expirationTime: number;
}

/**
 * A token is renewed this long before it runs out, so a request never
 * leaves with one that expires on the way; the same margin decides when
 * the background refresh runs.
 */
export const REFRESH_MARGIN_MS = 5 * 60 * 1000;

// The tokens' stated lifetime; used only if an answer leaves it out, so a
// missing number can never turn into a refresh loop.
const DEFAULT_LIFETIME_SECONDS = 3600;

function lifetimeMs(expiresIn: string | undefined): number {
  const seconds = Number(expiresIn);
  return (Number.isFinite(seconds) && seconds > 0 ? seconds : DEFAULT_LIFETIME_SECONDS) * 1000;
}

export function tokensFromSignIn(answer: Pick<SignInResponse, 'idToken' | 'refreshToken' | 'expiresIn'>, now: number): TokenSet {
  return { idToken: answer.idToken, refreshToken: answer.refreshToken, expirationTime: now + lifetimeMs(answer.expiresIn) };
}

export function tokensFromRefresh(answer: TokenResponse, now: number): TokenSet {
  return { idToken: answer.id_token, refreshToken: answer.refresh_token, expirationTime: now + lifetimeMs(answer.expires_in) };
}

export function needsRefresh(tokens: TokenSet, now: number): boolean {
  return tokens.expirationTime - now <= REFRESH_MARGIN_MS;
}

/** How long until the background refresh is due; 0 when it already is. */
export function refreshDelay(tokens: TokenSet, now: number): number {
  return Math.max(0, tokens.expirationTime - REFRESH_MARGIN_MS - now);
}
