import { consoleLogger, type Logger } from '../lib/logger';

/**
 * Signs the account out; `onSignedOut` runs only when that worked. A
 * failure is logged and changes nothing.
 */
export async function signOutOfAccount(
  auth: { signOut(): Promise<void> },
  onSignedOut: () => void,
  log: Pick<Logger, 'log' | 'error'> = consoleLogger,
): Promise<void> {
  try {
    await auth.signOut();
  } catch (error) {
    log.error('Sign out error:', error);
    return;
  }
  onSignedOut();
}
