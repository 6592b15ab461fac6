// The document client screens import: the familiar document-SDK shape over
// the store's REST protocol and its live-listening stream.

export { createFirestore, Firestore, type AuthTokenProvider, type FetchFunction, type FirestoreOptions } from './firestore';
export { FirestoreError, type FirestoreErrorCode } from './firestore-error';
export { Timestamp } from './timestamp';
export { FieldValue, serverTimestamp, arrayUnion } from './typed-value';
export type { DocumentData, StoredValue } from './typed-value';
export { doc, collection, DocumentReference, CollectionReference } from './references';
export { query, where, orderBy, limit, Query, type QueryConstraint, type WhereFilterOp, type OrderByDirection } from './query';
export { DocumentSnapshot, QueryDocumentSnapshot, QuerySnapshot } from './snapshots';
export { getDoc, getDocs, setDoc, updateDoc, deleteDoc, addDoc } from './document-operations';
export { runTransaction, Transaction } from './transaction';
export { onSnapshot, type Unsubscribe } from './on-snapshot';
export type { WithFieldValue, UpdateData } from './writes';
