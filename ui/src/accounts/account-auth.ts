// The account operations the sign-in and sign-up screens perform, as a
// small interface their models depend on, so tests can stand in for it.
import {
  createUserWithEmailAndPassword,
  sendEmailVerification,
  sendPasswordResetEmail,
  signInWithEmailAndPassword,
  signOut,
  updateProfile,
  type Auth,
} from '../auth/auth-client';

export interface SignInAuth {
  signIn(email: string, password: string): Promise<{ emailVerified: boolean }>;
  sendPasswordReset(email: string): Promise<void>;
  signOut(): Promise<void>;
}

/** The account a sign-up just created, still signed in. */
export interface CreatedAccount {
  setDisplayName(displayName: string): Promise<void>;
  sendEmailVerification(): Promise<void>;
}

export interface SignUpAuth {
  createAccount(email: string, password: string): Promise<CreatedAccount>;
  signOut(): Promise<void>;
}

export type AccountAuth = SignInAuth & SignUpAuth;

export function accountAuthFor(auth: Auth): AccountAuth {
  return {
    signIn: async (email, password) => (await signInWithEmailAndPassword(auth, email, password)).user,
    sendPasswordReset: (email) => sendPasswordResetEmail(auth, email),
    signOut: () => signOut(auth),
    createAccount: async (email, password) => {
      const { user } = await createUserWithEmailAndPassword(auth, email, password);
      return {
        setDisplayName: (displayName) => updateProfile(user, { displayName }),
        sendEmailVerification: () => sendEmailVerification(user),
      };
    },
  };
}
