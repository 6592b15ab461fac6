// What the account screens say for each auth error code.

function codeOf(error: unknown): string | undefined {
  const code = (error as { code?: unknown } | null)?.code;
  return typeof code === 'string' ? code : undefined;
}

function messageFrom(table: Readonly<Record<string, string>>, otherwise: string) {
  return (error: unknown): string => {
    const code = codeOf(error);
    return (code !== undefined && Object.hasOwn(table, code) ? table[code] : undefined) ?? otherwise;
  };
}

const NO_ACCOUNT = 'No account found with this email address.';
const INVALID_EMAIL = 'Please enter a valid email address.';

export const signInErrorMessage = messageFrom(
  {
    'auth/user-not-found': NO_ACCOUNT,
    'auth/wrong-password': 'Incorrect password. Please try again.',
    'auth/invalid-email': INVALID_EMAIL,
    'auth/user-disabled': 'This account has been disabled.',
    'auth/too-many-requests': 'Too many failed attempts. Please try again later.',
    'auth/invalid-credential': 'Invalid email or password. Please check your credentials.',
  },
  'Sign in failed. Please check your credentials and try again.',
);

export const passwordResetErrorMessage = messageFrom(
  {
    'auth/user-not-found': NO_ACCOUNT,
    'auth/invalid-email': INVALID_EMAIL,
  },
  'Failed to send password reset email. Please try again.',
);

export const signUpErrorMessage = messageFrom(
  {
    'auth/email-already-in-use': 'An account with this email already exists.',
    'auth/invalid-email': INVALID_EMAIL,
    'auth/operation-not-allowed': 'Email/password accounts are not enabled.',
    'auth/weak-password': 'Password should be at least 6 characters long.',
  },
  'Failed to create account. Please try again.',
);
