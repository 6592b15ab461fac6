// Account errors carry the codes screens written against the familiar auth
// SDK test for (`error.code === 'auth/email-already-in-use'`). The server
// speaks Identity Toolkit messages; this file is the one translation.

export class AuthError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(message);
    this.name = 'AuthError';
  }
}

// Server messages whose code is not simply the message in lower case with
// dashes. Everything absent here takes that plain spelling (WEAK_PASSWORD →
// weak-password, USER_DISABLED → user-disabled, INVALID_EMAIL → invalid-email),
// which is how the hosted service's web SDK treats them too.
const RENAMED: Readonly<Record<string, string>> = {
  INVALID_LOGIN_CREDENTIALS: 'invalid-credential',
  INVALID_PASSWORD: 'wrong-password',
  MISSING_PASSWORD: 'missing-password',
  EMAIL_EXISTS: 'email-already-in-use',
  EMAIL_NOT_FOUND: 'user-not-found',
  INVALID_IDENTIFIER: 'invalid-email',
  PASSWORD_LOGIN_DISABLED: 'operation-not-allowed',
  ADMIN_ONLY_OPERATION: 'admin-restricted-operation',
  TOO_MANY_ATTEMPTS_TRY_LATER: 'too-many-requests',
  RESET_PASSWORD_EXCEED_LIMIT: 'too-many-requests',
  INVALID_ID_TOKEN: 'invalid-user-token',
  TOKEN_EXPIRED: 'user-token-expired',
  // The account behind a still-valid token is gone: to the caller that is
  // the same as a token that no longer works.
  USER_NOT_FOUND: 'user-token-expired',
  CREDENTIAL_TOO_OLD_LOGIN_AGAIN: 'requires-recent-login',
  EXPIRED_OOB_CODE: 'expired-action-code',
  INVALID_OOB_CODE: 'invalid-action-code',
  UNAUTHORIZED_DOMAIN: 'unauthorized-continue-uri',
  // Only a malformed request from this client can cause these.
  MISSING_OOB_CODE: 'internal-error',
  MISSING_REQ_TYPE: 'internal-error',
  MISSING_CONTINUE_URI: 'internal-error',
};

export const NETWORK_REQUEST_FAILED = 'auth/network-request-failed';

/**
 * The error for a server message such as "EMAIL_EXISTS" or
 * "WEAK_PASSWORD : Password should be at least 6 characters"; the text
 * after " : " is the human detail.
 */
export function authErrorFromServerMessage(serverMessage: string): AuthError {
  const [serverCode, detail] = serverMessage.split(' : ');
  const code = `auth/${RENAMED[serverCode] ?? serverCode.toLowerCase().replace(/[_\s]+/g, '-')}`;
  return new AuthError(code, `${detail ?? 'Error'} (${code}).`);
}

export function networkRequestFailed(cause: unknown): AuthError {
  return new AuthError(NETWORK_REQUEST_FAILED, `A network error occurred (${NETWORK_REQUEST_FAILED}): ${String(cause)}`);
}

export function internalError(detail: string): AuthError {
  return new AuthError('auth/internal-error', `${detail} (auth/internal-error).`);
}

/** True when the server itself refused, as opposed to not being reached. */
export function isRefusedByServer(error: unknown): boolean {
  return error instanceof AuthError && error.code !== NETWORK_REQUEST_FAILED;
}
