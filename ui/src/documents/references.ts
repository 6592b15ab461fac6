import { Firestore } from './firestore';
import { FirestoreError } from './firestore-error';
import { Query } from './query';
import type { DocumentData } from './typed-value';

export class DocumentReference<T = DocumentData> {
  readonly type = 'document';

  constructor(
    readonly firestore: Firestore,
    readonly segments: readonly string[],
  ) {}

  get id(): string {
    return this.segments[this.segments.length - 1];
  }

  /** "sessionJoins/abc", relative to the database. */
  get path(): string {
    return this.segments.join('/');
  }

  get parent(): CollectionReference<T> {
    return new CollectionReference<T>(this.firestore, this.segments.slice(0, -1));
  }

  declare protected readonly recordType?: T;
}

export class CollectionReference<T = DocumentData> extends Query<T> {
  readonly type = 'collection';

  constructor(firestore: Firestore, segments: readonly string[]) {
    super(firestore, segments);
  }

  get id(): string {
    return this.collectionSegments[this.collectionSegments.length - 1];
  }

  get path(): string {
    return this.collectionSegments.join('/');
  }

  /** The document that holds this collection, or null for a top-level one. */
  get parent(): DocumentReference | null {
    return this.collectionSegments.length > 1 ? new DocumentReference(this.firestore, this.collectionSegments.slice(0, -1)) : null;
  }
}

type Parent = Firestore | DocumentReference<unknown> | CollectionReference<unknown>;

function baseSegments(parent: Parent): readonly string[] {
  if (parent instanceof Firestore) return [];
  return parent instanceof DocumentReference ? parent.segments : parent.collectionSegments;
}

function invalid(message: string): FirestoreError {
  return new FirestoreError('invalid-argument', message);
}

function checkSegment(segment: string, all: readonly string[]): void {
  // "." and ".." would be resolved away by the URL parser and address a
  // different resource than the one named.
  if (segment === '' || segment === '.' || segment === '..') throw invalid(`Invalid path "${all.join('/')}": a segment may not be empty, "." or "..".`);
}

/**
 * The first path argument may be a slash-separated path ("sessionJoins/abc");
 * each further argument is exactly one id, and one holding "/" is refused
 * rather than allowed to address some other document.
 */
function resolve(parent: Parent, path: string, more: readonly string[]): string[] {
  for (const id of more) if (id.includes('/')) throw invalid(`Invalid id "${id}": an id may not contain "/".`);
  const segments = [...baseSegments(parent), ...path.split('/'), ...more];
  for (const s of segments) checkSegment(s, segments);
  return segments;
}

// The record type is named explicitly (`doc<SessionRecord>(db, …)`); the
// overloads without one keep a nested call from inferring it from context.
export function doc(parent: Firestore | DocumentReference<unknown>, path: string, ...pathSegments: string[]): DocumentReference;
export function doc<T>(parent: Firestore | DocumentReference<unknown>, path: string, ...pathSegments: string[]): DocumentReference<T>;
export function doc<T>(parent: CollectionReference<T>, path?: string, ...pathSegments: string[]): DocumentReference<T>;
export function doc<T>(parent: Parent, path?: string, ...pathSegments: string[]): DocumentReference<T> {
  // A collection without an id names a new document with an automatic id.
  const segments = resolve(parent, path ?? autoId(), pathSegments);
  if (segments.length % 2 !== 0) throw invalid(`"${segments.join('/')}" names a collection, not a document.`);
  return new DocumentReference<T>(parent instanceof Firestore ? parent : parent.firestore, segments);
}

export function collection(parent: Parent, path: string, ...pathSegments: string[]): CollectionReference;
export function collection<T>(parent: Parent, path: string, ...pathSegments: string[]): CollectionReference<T>;
export function collection<T>(parent: Parent, path: string, ...pathSegments: string[]): CollectionReference<T> {
  const segments = resolve(parent, path, pathSegments);
  if (segments.length % 2 !== 1) throw invalid(`"${segments.join('/')}" names a document, not a collection.`);
  return new CollectionReference<T>(parent instanceof Firestore ? parent : parent.firestore, segments);
}

// Resource names carry ids as they are; URLs carry each one percent-encoded,
// so that "?", "#", ":" or "%" inside an id stays part of it.

export function resourceName(db: Firestore, segments: readonly string[]): string {
  return segments.length === 0 ? db.rootName : `${db.rootName}/${segments.join('/')}`;
}

export function resourceUrl(db: Firestore, segments: readonly string[]): string {
  return segments.length === 0 ? db.rootUrl : `${db.rootUrl}/${segments.map(encodeURIComponent).join('/')}`;
}

/** The reference a document name from the server stands for. */
export function referenceFromName<T>(db: Firestore, name: string): DocumentReference<T> {
  const prefix = `${db.rootName}/`;
  if (!name.startsWith(prefix)) throw new FirestoreError('internal', `Unexpected document name "${name}".`);
  return new DocumentReference<T>(db, name.slice(prefix.length).split('/'));
}

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
// The largest multiple of 62 a byte can hold: bytes above it are drawn again
// so every character stays equally likely.
const UNBIASED_LIMIT = 248;

/** A 20-character document id from a secure random source, as the store's own automatic ids. */
export function autoId(): string {
  let id = '';
  while (id.length < 20) {
    for (const byte of crypto.getRandomValues(new Uint8Array(40))) {
      if (byte < UNBIASED_LIMIT && id.length < 20) id += ALPHABET[byte % ALPHABET.length];
    }
  }
  return id;
}
