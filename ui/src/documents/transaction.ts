import { asArray, commit } from './document-operations';
import type { Firestore } from './firestore';
import { FirestoreError } from './firestore-error';
import { resourceName, type DocumentReference } from './references';
import { sendJson } from './rest-request';
import type { BatchGetResponseElement, Precondition, Write } from './rest-types';
import { snapshotOf, type DocumentSnapshot } from './snapshots';
import { deleteWrite, setWrite, updateWrite, type UpdateData, type WithFieldValue } from './writes';

// Optimistic: nothing is locked. Every document read pins the version it
// saw, and the commit applies only if each written one is still at that
// version (or still absent), so a rival's commit in between makes ours fail
// and the whole function runs again on fresh reads.
const MAX_ATTEMPTS = 5;

export class Transaction {
  private readonly versions = new Map<string, Precondition>();
  private readonly pinned = new Set<string>();
  /** @internal What the commit will send, in order. */
  readonly writes: Write[] = [];

  constructor(private readonly db: Firestore) {}

  async get<T>(ref: DocumentReference<T>): Promise<DocumentSnapshot<T>> {
    // A read after a write could not see that write; the familiar SDK
    // refuses it too.
    if (this.writes.length > 0) throw new FirestoreError('invalid-argument', 'A transaction must do all its reads before its writes.');
    const name = resourceName(this.db, ref.segments);
    const answer = await sendJson<unknown>(this.db, 'POST', `${this.db.rootUrl}:batchGet`, { documents: [name] });
    const [element] = asArray<BatchGetResponseElement>(answer, 'batchGet');
    if (!element) throw new FirestoreError('internal', `The document store did not report on ${name}.`);
    const found = 'found' in element ? element.found : undefined;
    if (!this.versions.has(name)) {
      if (found && !found.updateTime) throw new FirestoreError('internal', `The document store gave ${name} without its update time.`);
      this.versions.set(name, found?.updateTime ? { updateTime: found.updateTime } : { exists: false });
    }
    return snapshotOf(ref, found);
  }

  /**
   * Takes a state this page already holds (a listener's latest snapshot)
   * as the read, without asking the server: the commit still checks its
   * version, so a stale one only costs a lost attempt, and the next attempt
   * reads afresh. Null when the snapshot carries no version to pin.
   */
  adopt<T>(snapshot: DocumentSnapshot<T>): DocumentSnapshot<T> | null {
    if (this.writes.length > 0) throw new FirestoreError('invalid-argument', 'A transaction must do all its reads before its writes.');
    if (!snapshot.exists() || !snapshot.updateTime) return null;
    const name = resourceName(this.db, snapshot.ref.segments);
    if (!this.versions.has(name)) this.versions.set(name, { updateTime: snapshot.updateTime });
    return snapshot;
  }

  set<T>(ref: DocumentReference<T>, data: WithFieldValue<T>): this {
    return this.add(setWrite(ref, data));
  }

  update<T>(ref: DocumentReference<T>, data: UpdateData<T>): this {
    const version = this.versions.get(resourceName(this.db, ref.segments));
    // Its absence is already known; the server's answer would only be the same.
    if (version && 'exists' in version) throw new FirestoreError('not-found', `No document to update: ${ref.path}`);
    return this.add(updateWrite(ref, data));
  }

  delete(ref: DocumentReference<unknown>): this {
    return this.add(deleteWrite(ref));
  }

  /** Whether the commit carries versions from reads, and so can lose a race. */
  hasReadPreconditions(): boolean {
    return this.pinned.size > 0;
  }

  // Only the first write of a document checks its version: later writes in
  // the same commit see the document as the earlier ones left it.
  private add(write: Write): this {
    const name = 'update' in write ? write.update.name : write.delete;
    const version = this.versions.get(name);
    if (version && !this.pinned.has(name)) {
      this.pinned.add(name);
      this.writes.push({ ...write, currentDocument: version });
    } else {
      this.writes.push(write);
    }
    return this;
  }
}

function isConflict(error: unknown, transaction: Transaction): boolean {
  if (!(error instanceof FirestoreError)) return false;
  if (error.code === 'aborted' || error.code === 'failed-precondition') return true;
  // A document read as missing that a rival created fails as already-exists;
  // one a rival deleted may fail as not-found.
  return transaction.hasReadPreconditions() && (error.code === 'already-exists' || error.code === 'not-found');
}

/**
 * Runs `update` and commits its writes; on a conflict runs it again, up to
 * five times in all. No pause between attempts: a conflict means a rival
 * committed, so every retry starts from newer data and someone always wins.
 */
export async function runTransaction<R>(db: Firestore, update: (transaction: Transaction) => Promise<R>): Promise<R> {
  for (let attempt = 1; ; attempt++) {
    const transaction = new Transaction(db);
    const result = await update(transaction);
    if (transaction.writes.length === 0) return result;
    try {
      await commit(db, transaction.writes);
      return result;
    } catch (error) {
      if (attempt >= MAX_ATTEMPTS || !isConflict(error, transaction)) throw error;
    }
  }
}
