// An in-memory document store for the create and join tests: records and
// join records live in maps, and every write is logged in order.
import type { RecordUpdate, SessionRecord } from './session-record';
import type { Rewritten } from './session-record-store';
import type { NewDocument, SessionDocuments } from './session-documents';

/** A document as the fake holds it: whatever fields its writers gave. */
type StoredFields = Record<string, unknown>;

export type FakeWrite =
  { kind: 'create' | 'update'; sessionId: string; fields: StoredFields } | { kind: 'join record'; sessionId: string; joinId: string; fields: StoredFields };

export class FakeSessionDocuments implements SessionDocuments {
  readonly records = new Map<string, StoredFields>();
  readonly joinRecords = new Map<string, StoredFields>();
  readonly writes: FakeWrite[] = [];
  /** The next call of this operation rejects with the given error, once. */
  readonly failures = new Map<keyof SessionDocuments, unknown>();

  async create(sessionId: string, record: NewDocument): Promise<void> {
    this.failIfAsked('create');
    this.records.set(sessionId, { ...record });
    this.writes.push({ kind: 'create', sessionId, fields: record });
  }

  async read(sessionId: string): Promise<SessionRecord | null> {
    this.failIfAsked('read');
    const record = this.records.get(sessionId);
    return record ? ({ ...record } as SessionRecord) : null;
  }

  async update(sessionId: string, fields: RecordUpdate): Promise<void> {
    this.failIfAsked('update');
    const record = this.records.get(sessionId);
    if (!record) throw new Error(`No document to update: sessionJoins/${sessionId}`);
    Object.assign(record, fields);
    this.writes.push({ kind: 'update', sessionId, fields });
  }

  async rewrite(sessionId: string, change: (fresh: SessionRecord) => RecordUpdate | null): Promise<Rewritten> {
    this.failIfAsked('rewrite');
    const fresh = await this.read(sessionId);
    if (!fresh) throw new Error(`No document to update: sessionJoins/${sessionId}`);
    const fields = change(fresh);
    if (fields) await this.update(sessionId, fields);
    return { lostRaces: 0 };
  }

  async hasJoinRecord(sessionId: string, joinId: string): Promise<boolean> {
    this.failIfAsked('hasJoinRecord');
    return this.joinRecords.has(`${sessionId}/${joinId}`);
  }

  async createJoinRecord(sessionId: string, joinId: string, fields: NewDocument): Promise<void> {
    this.failIfAsked('createJoinRecord');
    this.joinRecords.set(`${sessionId}/${joinId}`, { ...fields });
    this.writes.push({ kind: 'join record', sessionId, joinId, fields });
  }

  private failIfAsked(operation: keyof SessionDocuments): void {
    if (!this.failures.has(operation)) return;
    const failure = this.failures.get(operation);
    this.failures.delete(operation);
    throw failure;
  }
}
