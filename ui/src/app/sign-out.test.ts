import { describe, expect, it } from 'vitest';
import { signOutOfAccount } from './sign-out';

describe('signing out', () => {
  it.each<[string, () => Promise<void>, string[]]>([
    ['moves on once the account is signed out', async () => undefined, ['signed out']],
    ['logs a failure and changes nothing', () => Promise.reject(new Error('store locked')), ['error: Sign out error: store locked']],
  ])('%s', async (_name, signOut, events) => {
    const seen: string[] = [];
    await signOutOfAccount({ signOut }, () => seen.push('signed out'), {
      log: () => undefined,
      error: (label: string, error: Error) => seen.push(`error: ${label} ${error.message}`),
    });
    expect(seen).toEqual(events);
  });
});
