// An in-memory stand-in for the dashboard's part of the store: records in
// id order as the store keeps them, and a log of what was removed.
import { type DashboardSessionStore, RECENT_SESSIONS_LIMIT, type ListedSession } from './dashboard-sessions';

export class FakeDashboardSessions implements DashboardSessionStore {
  private readonly records = new Map<string, ListedSession>();
  readonly removed: string[] = [];
  listCalls = 0;
  /** The next call of this operation rejects with the given error, once. */
  readonly failures = new Map<'recentSessionsOf' | 'remove', unknown>();

  constructor(records: ListedSession[] = []) {
    for (const record of records) this.put(record);
  }

  put(record: ListedSession): void {
    this.records.set(record.id, record);
  }

  /** Changes fields of a stored record, as the expire operation does. */
  patch(sessionId: string, fields: Partial<ListedSession>): void {
    this.put({ ...this.records.get(sessionId)!, ...fields, id: sessionId });
  }

  ids(): string[] {
    return [...this.records.keys()].sort();
  }

  async recentSessionsOf(ownerId: string): Promise<ListedSession[]> {
    this.listCalls++;
    this.failIfAsked('recentSessionsOf');
    return this.ids()
      .map((id) => this.records.get(id)!)
      .filter((record) => record.userId === ownerId)
      .slice(0, RECENT_SESSIONS_LIMIT);
  }

  async expiredSessionsOf(ownerId: string) {
    return [...this.records.values()].filter((record) => record.userId === ownerId && record.status === 'expired');
  }

  async remove(sessionId: string): Promise<void> {
    this.failIfAsked('remove');
    this.records.delete(sessionId);
    this.removed.push(sessionId);
  }

  private failIfAsked(operation: 'recentSessionsOf' | 'remove'): void {
    if (!this.failures.has(operation)) return;
    const error = this.failures.get(operation);
    this.failures.delete(operation);
    throw error;
  }
}
