// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { firstAvailableStore, memoryStore, webStorageBackend, type StorageBackend } from './auth-storage';

function backend(available: boolean): StorageBackend & { entries: Map<string, string> } {
  return { ...memoryStore(), isAvailable: async () => available };
}

describe('choosing where to remember the account', () => {
  it.each<[string, boolean[], number | 'memory']>([
    ['the indexed database when it works', [true, true, true], 0],
    ['local storage when the indexed database does not', [false, true, true], 1],
    ['session storage when only it works', [false, false, true], 2],
    ['memory for this run when nothing works', [false, false, false], 'memory'],
  ])('%s', async (_name, availability, chosen) => {
    const backends = availability.map(backend);
    const store = firstAvailableStore(backends);
    await store.set('k', 'v');
    expect(await store.get('k')).toBe('v');
    expect(backends.map((b) => b.entries.has('k'))).toEqual(backends.map((_, i) => i === chosen));
  });

  it('counts web storage that throws as unavailable', async () => {
    const refusing = webStorageBackend(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(await refusing.isAvailable()).toBe(false);
    expect(await webStorageBackend(() => localStorage).isAvailable()).toBe(true);
  });
});
