import type { FirestoreError } from './firestore-error';
import { listen } from './listen-stream';
import { toStructuredQuery, type Query } from './query';
import { DocumentReference, referenceFromName, resourceName } from './references';
import { queryDocumentSnapshotOf, QuerySnapshot, snapshotOf, type DocumentSnapshot } from './snapshots';

export type Unsubscribe = () => void;

function reportUnhandled(error: FirestoreError): void {
  console.error('A snapshot listener stopped:', error);
}

/**
 * Calls `onNext` with the current state at once and after every change,
 * reconnecting by itself when the connection drops. `onError` is called
 * once when the server refuses or ends the listening; nothing follows it.
 * `onConnection` hears the connection drop (false) and come back (true).
 */
export function onSnapshot<T>(
  ref: DocumentReference<T>,
  onNext: (snapshot: DocumentSnapshot<T>) => void,
  onError?: (error: FirestoreError) => void,
  onConnection?: (connected: boolean) => void,
): Unsubscribe;
export function onSnapshot<T>(q: Query<T>, onNext: (snapshot: QuerySnapshot<T>) => void, onError?: (error: FirestoreError) => void): Unsubscribe;
export function onSnapshot<T>(
  target: DocumentReference<T> | Query<T>,
  onNext: ((snapshot: DocumentSnapshot<T>) => void) | ((snapshot: QuerySnapshot<T>) => void),
  onError: (error: FirestoreError) => void = reportUnhandled,
  onConnection?: (connected: boolean) => void,
): Unsubscribe {
  if (target instanceof DocumentReference) {
    const db = target.firestore;
    const name = resourceName(db, target.segments);
    const deliver = onNext as (snapshot: DocumentSnapshot<T>) => void;
    return listen(
      db,
      { documents: [name] },
      {
        // One watched document: the list holds it, or nothing when it does not exist.
        next: ({ documents }) => deliver(snapshotOf(target, documents[0])),
        error: onError,
        connection: onConnection,
      },
    );
  }
  const db = target.firestore;
  const deliver = onNext as (snapshot: QuerySnapshot<T>) => void;
  const parent = resourceName(db, target.collectionSegments.slice(0, -1));
  return listen(
    db,
    { query: { parent, structuredQuery: toStructuredQuery(target) } },
    {
      next: ({ documents }) => deliver(new QuerySnapshot(documents.map((d) => queryDocumentSnapshotOf(referenceFromName<T>(db, d.name), d)))),
      error: onError,
    },
  );
}
