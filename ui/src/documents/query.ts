import { canonicalFieldPath, type DocumentData, encodeValue, parseDottedFieldPath } from './typed-value';
import type { Firestore } from './firestore';
import { FirestoreError } from './firestore-error';
import type { FieldFilter, StructuredQuery, Value } from './rest-types';

// The store this client talks to answers equality filters joined by AND,
// ordering and a limit; the operator type admits nothing else so a screen
// cannot build a query the server would refuse.
export type WhereFilterOp = '==';
export type OrderByDirection = 'asc' | 'desc';

export type QueryConstraint =
  { kind: 'where'; fieldPath: string; value: Value } | { kind: 'orderBy'; fieldPath: string; direction: OrderByDirection } | { kind: 'limit'; count: number };

export class Query<T = DocumentData> {
  constructor(
    readonly firestore: Firestore,
    /** The queried collection's path: collection id, document id, …, collection id. */
    readonly collectionSegments: readonly string[],
    readonly constraints: readonly QueryConstraint[] = [],
  ) {}

  /** Present only so the record type a query yields takes part in type checks. */
  declare protected readonly recordType?: T;
}

export function query<T>(base: Query<T>, ...constraints: QueryConstraint[]): Query<T> {
  return new Query<T>(base.firestore, base.collectionSegments, [...base.constraints, ...constraints]);
}

export function where(fieldPath: string, op: WhereFilterOp, value: unknown): QueryConstraint {
  if (op !== '==') throw new FirestoreError('invalid-argument', `Unsupported query operator "${String(op)}".`);
  // The public protocol compares null and NaN only through unary filters,
  // which this store does not offer.
  if (value === null || Number.isNaN(value)) throw new FirestoreError('invalid-argument', `Cannot filter "${fieldPath}" for equality with ${String(value)}.`);
  return { kind: 'where', fieldPath: canonicalFieldPath(parseDottedFieldPath(fieldPath)), value: encodeValue(value, fieldPath) };
}

export function orderBy(fieldPath: string, direction: OrderByDirection = 'asc'): QueryConstraint {
  return { kind: 'orderBy', fieldPath: canonicalFieldPath(parseDottedFieldPath(fieldPath)), direction };
}

export function limit(count: number): QueryConstraint {
  if (!Number.isInteger(count) || count <= 0 || count > 2 ** 31 - 1)
    throw new FirestoreError('invalid-argument', `A query limit must be a positive integer, not ${count}.`);
  return { kind: 'limit', count };
}

/** The runQuery body's structuredQuery; the parent travels beside it. */
export function toStructuredQuery(q: Query<unknown>): StructuredQuery {
  const structured: StructuredQuery = { from: [{ collectionId: q.collectionSegments[q.collectionSegments.length - 1] }] };
  const filters: FieldFilter[] = [];
  for (const c of q.constraints) {
    if (c.kind === 'where') filters.push({ fieldFilter: { field: { fieldPath: c.fieldPath }, op: 'EQUAL', value: c.value } });
    else if (c.kind === 'orderBy')
      (structured.orderBy ??= []).push({ field: { fieldPath: c.fieldPath }, direction: c.direction === 'asc' ? 'ASCENDING' : 'DESCENDING' });
    // The last limit wins, as when chaining limits on the familiar SDK.
    else structured.limit = c.count;
  }
  if (filters.length === 1) structured.where = filters[0];
  else if (filters.length > 1) structured.where = { compositeFilter: { op: 'AND', filters } };
  return structured;
}
