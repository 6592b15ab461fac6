// An in-memory Q&A log for the video monitor tests: entries kept by
// document id, listeners told of every change a moment later.
import type { QnaLog, QnaRecord } from './qna-log';

export class FakeQnaLog implements QnaLog {
  private readonly entries = new Map<string, QnaRecord>();
  private readonly listeners = new Set<(entries: QnaRecord[]) => void>();

  /** Stores an entry under its document id, as the hosted function would. */
  put(id: string, entry: QnaRecord): void {
    this.entries.set(id, entry);
    for (const listener of this.listeners) void Promise.resolve().then(() => listener(this.byTime()));
  }

  listen(_sessionId: string, onEntries: (entries: QnaRecord[]) => void): () => void {
    this.listeners.add(onEntries);
    void Promise.resolve().then(() => this.listeners.has(onEntries) && onEntries(this.byTime()));
    return () => this.listeners.delete(onEntries);
  }

  async readAll(): Promise<QnaRecord[]> {
    return [...this.entries.keys()].sort().map((id) => this.entries.get(id)!);
  }

  private byTime(): QnaRecord[] {
    return [...this.entries.values()].sort((a, b) => (a.createdAt?.toMillis() ?? 0) - (b.createdAt?.toMillis() ?? 0));
  }
}
