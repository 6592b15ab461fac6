// Where the signed-in account is remembered across restarts: the web view's
// indexed database if it works, else local storage, else session storage.
import { indexedDbBackend } from './auth-indexed-db';

export interface KeyValueStore {
  get(key: string): Promise<string | null>;
  set(key: string, value: string): Promise<void>;
  remove(key: string): Promise<void>;
}

/** A store that may be missing or refused in this web view. */
export interface StorageBackend extends KeyValueStore {
  isAvailable(): Promise<boolean>;
}

export function memoryStore(initial: Record<string, string> = {}): KeyValueStore & { readonly entries: Map<string, string> } {
  const entries = new Map(Object.entries(initial));
  return {
    entries,
    get: async (key) => entries.get(key) ?? null,
    set: async (key, value) => void entries.set(key, value),
    remove: async (key) => void entries.delete(key),
  };
}

const PROBE_KEY = 'tavrel:storage-probe';

/** localStorage or sessionStorage; `storage` is read lazily because merely touching it may throw. */
export function webStorageBackend(storage: () => Storage): StorageBackend {
  return {
    isAvailable: async () => {
      try {
        storage().setItem(PROBE_KEY, '1');
        storage().removeItem(PROBE_KEY);
        return true;
      } catch {
        return false;
      }
    },
    get: async (key) => storage().getItem(key),
    set: async (key, value) => storage().setItem(key, value),
    remove: async (key) => storage().removeItem(key),
  };
}

/**
 * The first backend that works, chosen on first use. When none does, the
 * account is remembered for this run only.
 */
export function firstAvailableStore(backends: readonly StorageBackend[]): KeyValueStore {
  let chosen: Promise<KeyValueStore> | undefined;
  const choose = () =>
    (chosen ??= (async () => {
      for (const backend of backends) if (await backend.isAvailable()) return backend;
      return memoryStore();
    })());
  return {
    get: async (key) => (await choose()).get(key),
    set: async (key, value) => (await choose()).set(key, value),
    remove: async (key) => (await choose()).remove(key),
  };
}

export function browserStore(): KeyValueStore {
  return firstAvailableStore([
    indexedDbBackend(() => globalThis.indexedDB),
    webStorageBackend(() => globalThis.localStorage),
    webStorageBackend(() => globalThis.sessionStorage),
  ]);
}
