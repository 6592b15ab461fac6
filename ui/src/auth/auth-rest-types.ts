// The JSON shapes of the accounts API (Identity Toolkit v1) and the token
// endpoint, as they travel. Lifetimes are int64 seconds, so JSON strings.

/** The answer of accounts:signUp and accounts:signInWithPassword. */
export interface SignInResponse {
  idToken: string;
  refreshToken: string;
  expiresIn: string;
  localId: string;
  email?: string;
  displayName?: string;
  /** Only on signInWithPassword. */
  registered?: boolean;
}

export type OobRequest = { requestType: 'VERIFY_EMAIL'; idToken: string } | { requestType: 'PASSWORD_RESET'; email: string };

export interface OobResponse {
  email?: string;
}

export interface UpdateRequest {
  idToken: string;
  displayName: string;
  returnSecureToken: true;
}

/** New tokens come back only when the request asked for them. */
export interface UpdateResponse {
  localId?: string;
  email?: string;
  displayName?: string;
  emailVerified?: boolean;
  idToken?: string;
  refreshToken?: string;
  expiresIn?: string;
}

export interface AccountInfo {
  localId: string;
  email?: string;
  emailVerified?: boolean;
  displayName?: string;
}

export interface LookupResponse {
  users?: AccountInfo[];
}

/** The token endpoint answers in OAuth's snake case. */
export interface TokenResponse {
  id_token: string;
  refresh_token: string;
  expires_in: string;
  user_id: string;
  token_type?: string;
  project_id?: string;
}
