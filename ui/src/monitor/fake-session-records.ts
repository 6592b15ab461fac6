// An in-memory session record store for the monitor tests: updates apply
// at once, and every change reaches the listeners a moment later, as the
// real stream delivers it. It keeps the log of writes the tests look at.
import { FieldValue } from '../documents/document-client';
import type { RecordUpdate, SessionRecord } from '../sessions/session-record';
import type { Rewritten, SessionRecordStore } from '../sessions/session-record-store';

type Listener = (record: SessionRecord | null) => void;

// Timestamps are immutable, so only arrays and plain maps need copying.
function copy<T>(value: T): T {
  if (Array.isArray(value)) return value.map(copy) as T;
  if (value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype)
    return Object.fromEntries(Object.entries(value).map(([key, member]) => [key, copy(member)])) as T;
  return value;
}

export class FakeSessionRecords implements SessionRecordStore {
  readonly writes: { sessionId: string; fields: RecordUpdate }[] = [];
  /** The next update or rewrite rejects with this, once. */
  failNext: unknown = null;
  private readonly records = new Map<string, SessionRecord>();
  private readonly listeners = new Map<string, Set<Listener>>();

  record(sessionId: string): SessionRecord | undefined {
    return copy(this.records.get(sessionId));
  }

  /** Creates or replaces a record, as another writer would. */
  put(sessionId: string, record: SessionRecord | null): void {
    if (record === null) this.records.delete(sessionId);
    else this.records.set(sessionId, copy(record));
    this.deliver(sessionId);
  }

  listen(sessionId: string, onRecord: Listener): () => void {
    const listeners = this.listeners.get(sessionId) ?? new Set<Listener>();
    this.listeners.set(sessionId, listeners);
    const listener: Listener = (record) => onRecord(record);
    listeners.add(listener);
    void Promise.resolve().then(() => listeners.has(listener) && listener(this.record(sessionId) ?? null));
    return () => listeners.delete(listener);
  }

  async update(sessionId: string, fields: RecordUpdate): Promise<void> {
    this.apply(sessionId, fields);
  }

  async rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordUpdate | null): Promise<Rewritten> {
    const fresh = this.record(sessionId);
    if (!fresh) throw new Error('not-found');
    const fields = change(fresh);
    if (fields) this.apply(sessionId, fields);
    return { lostRaces: 0 };
  }

  private apply(sessionId: string, fields: RecordUpdate): void {
    if (this.failNext !== null) {
      const failure = this.failNext;
      this.failNext = null;
      throw failure;
    }
    const record = this.records.get(sessionId) as Record<string, unknown> | undefined;
    if (!record) throw new Error('not-found');
    for (const [field, value] of Object.entries(fields)) {
      if (value instanceof FieldValue && value.transform.kind === 'arrayUnion') {
        const current = (record[field] as unknown[] | undefined) ?? [];
        const missing = value.transform.elements.filter((element) => !current.some((held) => JSON.stringify(held) === JSON.stringify(element)));
        record[field] = [...current, ...copy(missing)];
      } else {
        record[field] = copy(value);
      }
    }
    this.writes.push({ sessionId, fields });
    this.deliver(sessionId);
  }

  private deliver(sessionId: string): void {
    const record = this.record(sessionId) ?? null;
    for (const listener of this.listeners.get(sessionId) ?? []) void Promise.resolve().then(() => listener(copy(record)));
  }
}
