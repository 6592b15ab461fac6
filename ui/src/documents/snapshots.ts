import type { Document, Value } from './rest-types';
import type { DocumentReference } from './references';
import { decodeFields, type DocumentData } from './typed-value';

export class DocumentSnapshot<T = DocumentData> {
  constructor(
    readonly ref: DocumentReference<T>,
    // Kept in wire form: each data() call decodes afresh, so a screen that
    // edits what it got cannot change what the next caller sees.
    private readonly fields: Record<string, Value> | undefined,
    /** @internal The stored version this state is, for a transaction that starts from it. */
    readonly updateTime?: string,
  ) {}

  get id(): string {
    return this.ref.id;
  }

  exists(): this is QueryDocumentSnapshot<T> {
    return this.fields !== undefined;
  }

  // The record type is the caller's word for what the collection holds; the
  // store does not check it, exactly as with the familiar SDK.
  data(): T | undefined {
    return this.fields === undefined ? undefined : (decodeFields(this.fields) as T);
  }
}

export class QueryDocumentSnapshot<T = DocumentData> extends DocumentSnapshot<T> {
  data(): T {
    return super.data() as T;
  }
}

export class QuerySnapshot<T = DocumentData> {
  constructor(readonly docs: readonly QueryDocumentSnapshot<T>[]) {}

  get size(): number {
    return this.docs.length;
  }

  get empty(): boolean {
    return this.docs.length === 0;
  }

  forEach(callback: (result: QueryDocumentSnapshot<T>) => void): void {
    this.docs.forEach((d) => callback(d));
  }
}

export function snapshotOf<T>(ref: DocumentReference<T>, document: Document | undefined): DocumentSnapshot<T> {
  return new DocumentSnapshot(ref, document ? (document.fields ?? {}) : undefined, document?.updateTime);
}

export function queryDocumentSnapshotOf<T>(ref: DocumentReference<T>, document: Document): QueryDocumentSnapshot<T> {
  return new QueryDocumentSnapshot(ref, document.fields ?? {}, document.updateTime);
}
