// The in-memory session record store every test that needs one runs
// against: writes apply at once and reach the listeners a moment later, as
// the real stream delivers them, and each is logged in order for the tests
// to look at. Records are listed in id order, as the real store keeps them.
import { FieldValue } from '../documents/document-client';
import type { ListedSession, RecordUpdate, SessionRecord } from './session-record';
import { RECENT_SESSIONS_LIMIT, type NewDocument, type Rewritten, type SessionRecordStore } from './session-record-store';

type Listener = (record: SessionRecord | null) => void;
interface Listening {
  onRecord: Listener;
  onError: (error: unknown) => void;
  onConnection?: (connected: boolean) => void;
}
type Operation = Exclude<keyof SessionRecordStore, 'listen'>;

/** A document as the fake holds it: whatever fields its writers gave. */
type StoredFields = Record<string, unknown>;

export type FakeWrite =
  { kind: 'create' | 'update'; sessionId: string; fields: StoredFields } | { kind: 'join record'; sessionId: string; joinId: string; fields: StoredFields };

// Timestamps and placeholders are immutable, so only arrays and plain maps need copying.
function copy<T>(value: T): T {
  if (Array.isArray(value)) return value.map(copy) as T;
  if (value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype)
    return Object.fromEntries(Object.entries(value).map(([key, member]) => [key, copy(member)])) as T;
  return value;
}

export class FakeSessionRecords implements SessionRecordStore {
  /** The stored records by id; setting one here reaches no listener (put does). */
  readonly records = new Map<string, SessionRecord>();
  readonly joinRecords = new Map<string, StoredFields>();
  readonly writes: FakeWrite[] = [];
  readonly removed: string[] = [];
  /** How many times the dashboard's list was asked for. */
  recentCalls = 0;
  /** The next call of this operation rejects with the given error, once. */
  readonly failures = new Map<Operation, unknown>();
  private readonly listeners = new Map<string, Set<Listening>>();

  /** Holding the given records, each under its id. */
  constructor(listed: ListedSession[] = []) {
    for (const { id, ...record } of listed) this.records.set(id, record);
  }

  record(sessionId: string): SessionRecord | undefined {
    return copy(this.records.get(sessionId));
  }

  /** Creates, replaces or (with null) deletes a record, as another writer would. */
  put(sessionId: string, record: SessionRecord | null): void {
    if (record === null) this.records.delete(sessionId);
    else this.records.set(sessionId, copy(record));
    this.deliver(sessionId);
  }

  async create(sessionId: string, record: NewDocument): Promise<void> {
    this.failIfAsked('create');
    this.records.set(sessionId, copy(record));
    this.writes.push({ kind: 'create', sessionId, fields: record });
    this.deliver(sessionId);
  }

  async read(sessionId: string): Promise<SessionRecord | null> {
    this.failIfAsked('read');
    return this.record(sessionId) ?? null;
  }

  listen(sessionId: string, onRecord: Listener, onError: (error: unknown) => void, onConnection?: (connected: boolean) => void): () => void {
    const listeners = this.listeners.get(sessionId) ?? new Set<Listening>();
    this.listeners.set(sessionId, listeners);
    const listening: Listening = { onRecord, onError, onConnection };
    listeners.add(listening);
    void Promise.resolve().then(() => listeners.has(listening) && onRecord(this.record(sessionId) ?? null));
    return () => listeners.delete(listening);
  }

  /** How many listen to the record now. */
  listenerCount(sessionId: string): number {
    return this.listeners.get(sessionId)?.size ?? 0;
  }

  /** Tells every listener of the record that its connection dropped (false) or came back (true). */
  setConnection(sessionId: string, connected: boolean): void {
    for (const listening of this.listeners.get(sessionId) ?? []) listening.onConnection?.(connected);
  }

  /** Fails every listener of the record at once, as a refused stream does. */
  refuse(sessionId: string, error: unknown): void {
    for (const listening of this.listeners.get(sessionId) ?? []) listening.onError(error);
  }

  async update(sessionId: string, fields: RecordUpdate): Promise<void> {
    this.failIfAsked('update');
    this.apply(sessionId, fields);
  }

  async rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordUpdate | null): Promise<Rewritten> {
    this.failIfAsked('rewrite');
    const fresh = this.record(sessionId);
    if (!fresh) throw new Error(`No document to update: sessionJoins/${sessionId}`);
    const fields = change(fresh);
    if (fields) this.apply(sessionId, fields);
    return { lostRaces: 0 };
  }

  async remove(sessionId: string): Promise<void> {
    this.failIfAsked('remove');
    this.records.delete(sessionId);
    this.removed.push(sessionId);
    this.deliver(sessionId);
  }

  async recentSessionsOf(ownerId: string): Promise<ListedSession[]> {
    this.recentCalls++;
    this.failIfAsked('recentSessionsOf');
    return this.listed((record) => record.userId === ownerId).slice(0, RECENT_SESSIONS_LIMIT);
  }

  async expiredSessionsOf(ownerId: string): Promise<ListedSession[]> {
    this.failIfAsked('expiredSessionsOf');
    return this.listed((record) => record.userId === ownerId && record.status === 'expired');
  }

  async runningSessionsOf(ownerId: string): Promise<ListedSession[]> {
    this.failIfAsked('runningSessionsOf');
    return this.listed((record) => record.userId === ownerId && (record.status === 'waiting' || record.status === 'active'));
  }

  async hasJoinRecord(sessionId: string, joinId: string): Promise<boolean> {
    this.failIfAsked('hasJoinRecord');
    return this.joinRecords.has(`${sessionId}/${joinId}`);
  }

  async createJoinRecord(sessionId: string, joinId: string, fields: NewDocument): Promise<void> {
    this.failIfAsked('createJoinRecord');
    this.joinRecords.set(`${sessionId}/${joinId}`, copy(fields));
    this.writes.push({ kind: 'join record', sessionId, joinId, fields });
  }

  private listed(matches: (record: SessionRecord) => boolean): ListedSession[] {
    return [...this.records.keys()]
      .sort()
      .map((id) => ({ ...this.record(id)!, id }))
      .filter(matches);
  }

  private apply(sessionId: string, fields: RecordUpdate): void {
    const record = this.records.get(sessionId) as StoredFields | undefined;
    if (!record) throw new Error(`No document to update: sessionJoins/${sessionId}`);
    for (const [field, value] of Object.entries(fields)) {
      if (value instanceof FieldValue && value.transform.kind === 'arrayUnion') {
        const current = (record[field] as unknown[] | undefined) ?? [];
        const missing = value.transform.elements.filter((element) => !current.some((held) => JSON.stringify(held) === JSON.stringify(element)));
        record[field] = [...current, ...copy(missing)];
      } else {
        record[field] = copy(value);
      }
    }
    this.writes.push({ kind: 'update', sessionId, fields });
    this.deliver(sessionId);
  }

  private deliver(sessionId: string): void {
    const record = this.record(sessionId) ?? null;
    for (const { onRecord } of this.listeners.get(sessionId) ?? []) void Promise.resolve().then(() => onRecord(copy(record)));
  }

  private failIfAsked(operation: Operation): void {
    if (!this.failures.has(operation)) return;
    const failure = this.failures.get(operation);
    this.failures.delete(operation);
    throw failure;
  }
}
