// The account operations in the familiar auth-SDK shape, so screens read
// `await signInWithEmailAndPassword(auth, email, password)`.
import type { Auth, AuthStateObserver, Unsubscribe } from './auth';
import { tokensFromSignIn } from './auth-tokens';
import type { User } from './auth-user';

export interface UserCredential {
  user: User;
}

/** Creates the account and signs it in. */
export async function createUserWithEmailAndPassword(auth: Auth, email: string, password: string): Promise<UserCredential> {
  return { user: await auth.signInWith(await auth.rest.signUp(email, password)) };
}

export async function signInWithEmailAndPassword(auth: Auth, email: string, password: string): Promise<UserCredential> {
  return { user: await auth.signInWith(await auth.rest.signInWithPassword(email, password)) };
}

/** Signs out on this machine only; the server keeps no sessions to end. */
export function signOut(auth: Auth): Promise<void> {
  return auth.signOut();
}

export function onAuthStateChanged(auth: Auth, observer: AuthStateObserver): Unsubscribe {
  return auth.onAuthStateChanged(observer);
}

export async function sendPasswordResetEmail(auth: Auth, email: string): Promise<void> {
  await auth.rest.sendOobCode({ requestType: 'PASSWORD_RESET', email });
}

export async function sendEmailVerification(user: User): Promise<void> {
  await user.auth.rest.sendOobCode({ requestType: 'VERIFY_EMAIL', idToken: await user.getIdToken() });
}

export async function updateProfile(user: User, profile: { displayName: string }): Promise<void> {
  const { auth } = user;
  const answer = await auth.rest.update({ idToken: await user.getIdToken(), displayName: profile.displayName, returnSecureToken: true });
  user.displayName = answer.displayName || null;
  // Changing the profile re-issues the tokens, whose claims carry the name.
  if (answer.idToken && answer.refreshToken) {
    user.tokens = tokensFromSignIn({ idToken: answer.idToken, refreshToken: answer.refreshToken, expiresIn: answer.expiresIn ?? '' }, Date.now());
  }
  await auth.saveUser(user);
}
