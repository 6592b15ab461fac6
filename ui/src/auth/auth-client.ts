// The auth client screens import: accounts and the signed-in user over the
// deployment's accounts API, in the familiar auth-SDK shape.

export { Auth, createAuth, type AuthOptions, type AuthStateObserver, type Unsubscribe } from './auth';
export { User } from './auth-user';
export { AuthError } from './auth-error';
export {
  createUserWithEmailAndPassword,
  signInWithEmailAndPassword,
  signOut,
  onAuthStateChanged,
  sendPasswordResetEmail,
  sendEmailVerification,
  updateProfile,
  type UserCredential,
} from './auth-operations';
export { browserStore, memoryStore, type KeyValueStore } from './auth-storage';
