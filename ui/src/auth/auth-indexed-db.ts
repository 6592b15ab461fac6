import type { StorageBackend } from './auth-storage';

const DATABASE_NAME = 'tavrel-auth';
const OBJECT_STORE = 'remembered';
const PROBE_KEY = 'tavrel:storage-probe';

function settled<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function committed(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

/** The web view's indexed database: one object store of text values under out-of-line keys. */
export function indexedDbBackend(factory: () => IDBFactory | undefined): StorageBackend {
  let database: Promise<IDBDatabase> | undefined;

  const open = () =>
    (database ??= (async () => {
      const idb = factory();
      if (!idb) throw new Error('This web view has no indexed database');
      const request = idb.open(DATABASE_NAME, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(OBJECT_STORE);
      return settled(request);
    })());

  async function write(change: (store: IDBObjectStore) => void): Promise<void> {
    const transaction = (await open()).transaction(OBJECT_STORE, 'readwrite');
    change(transaction.objectStore(OBJECT_STORE));
    await committed(transaction);
  }

  const backend: StorageBackend = {
    async isAvailable() {
      try {
        await backend.set(PROBE_KEY, '1');
        await backend.remove(PROBE_KEY);
        return true;
      } catch {
        return false;
      }
    },
    async get(key) {
      const store = (await open()).transaction(OBJECT_STORE, 'readonly').objectStore(OBJECT_STORE);
      const value: unknown = await settled(store.get(key));
      return typeof value === 'string' ? value : null;
    },
    set: (key, value) => write((store) => store.put(value, key)),
    remove: (key) => write((store) => store.delete(key)),
  };
  return backend;
}
