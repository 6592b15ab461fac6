import { FirestoreError } from './firestore-error';
import { toStructuredQuery, type Query } from './query';
import { doc, referenceFromName, resourceUrl, type CollectionReference, type DocumentReference } from './references';
import { sendJson } from './rest-request';
import type { Document, RunQueryResponseElement, Write } from './rest-types';
import { queryDocumentSnapshotOf, QuerySnapshot, snapshotOf, type DocumentSnapshot } from './snapshots';
import type { Firestore } from './firestore';
import { setWrite, updateWrite, type UpdateData, type WithFieldValue } from './writes';

function urlOf(ref: DocumentReference<unknown>): string {
  return resourceUrl(ref.firestore, ref.segments);
}

export function asArray<T>(answer: unknown, what: string): T[] {
  if (!Array.isArray(answer)) throw new FirestoreError('internal', `The document store's ${what} answer is not a list.`);
  return answer as T[];
}

/** Applies the writes atomically, in order. */
export async function commit(db: Firestore, writes: Write[]): Promise<void> {
  await sendJson(db, 'POST', `${db.rootUrl}:commit`, { writes });
}

/** A missing document is a snapshot whose exists() is false, not an error. */
export async function getDoc<T>(ref: DocumentReference<T>): Promise<DocumentSnapshot<T>> {
  try {
    return snapshotOf(ref, await sendJson<Document>(ref.firestore, 'GET', urlOf(ref)));
  } catch (error) {
    if (error instanceof FirestoreError && error.code === 'not-found') return snapshotOf(ref, undefined);
    throw error;
  }
}

export async function getDocs<T>(q: Query<T>): Promise<QuerySnapshot<T>> {
  const db = q.firestore;
  const parentUrl = resourceUrl(db, q.collectionSegments.slice(0, -1));
  const answer = await sendJson<unknown>(db, 'POST', `${parentUrl}:runQuery`, { structuredQuery: toStructuredQuery(q) });
  const docs = asArray<RunQueryResponseElement>(answer, 'runQuery').flatMap((element) =>
    element.document ? [queryDocumentSnapshotOf(referenceFromName<T>(db, element.document.name), element.document)] : [],
  );
  return new QuerySnapshot(docs);
}

/**
 * Creates the document or replaces all its fields. Plain data goes as one
 * PATCH without a mask; placeholders need the commit, the one request that
 * carries field transforms.
 */
export async function setDoc<T>(ref: DocumentReference<T>, data: WithFieldValue<T>): Promise<void> {
  const write = setWrite(ref, data);
  if (write.updateTransforms) await commit(ref.firestore, [write]);
  else await sendJson(ref.firestore, 'PATCH', urlOf(ref), { fields: write.update.fields });
}

/** Changes the named fields; fails with "not-found" when the document does not exist. */
export async function updateDoc<T>(ref: DocumentReference<T>, data: UpdateData<T>): Promise<void> {
  const write = updateWrite(ref, data);
  const fieldPaths = write.updateMask?.fieldPaths ?? [];
  // A PATCH with no mask parameter would replace the document, so an update
  // that names no plain field goes through the commit, whose mask can be empty.
  if (write.updateTransforms || fieldPaths.length === 0) {
    await commit(ref.firestore, [write]);
    return;
  }
  const parameters = [...fieldPaths.map((p) => `updateMask.fieldPaths=${encodeURIComponent(p)}`), 'currentDocument.exists=true'];
  await sendJson(ref.firestore, 'PATCH', `${urlOf(ref)}?${parameters.join('&')}`, { fields: write.update.fields });
}

/** Succeeds whether or not the document exists. */
export async function deleteDoc(ref: DocumentReference<unknown>): Promise<void> {
  await sendJson(ref.firestore, 'DELETE', urlOf(ref));
}

/**
 * Creates a document with an id the server chooses. Placeholders cannot ride
 * on that request, so such data gets an id chosen here instead and is
 * committed on the condition that no document has it yet.
 */
export async function addDoc<T>(collectionRef: CollectionReference<T>, data: WithFieldValue<T>): Promise<DocumentReference<T>> {
  const db = collectionRef.firestore;
  const local = doc(collectionRef);
  const write = setWrite(local, data);
  if (write.updateTransforms) {
    await commit(db, [{ ...write, currentDocument: { exists: false } }]);
    return local;
  }
  const created = await sendJson<Document>(db, 'POST', resourceUrl(db, collectionRef.collectionSegments), { fields: write.update.fields });
  return referenceFromName<T>(db, created.name);
}
