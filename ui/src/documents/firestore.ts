import { settings } from '../lib/settings';

/** Whoever knows the signed-in user's ID token; null when nobody is signed in. */
export interface AuthTokenProvider {
  getIdToken(): Promise<string | null>;
}

export type FetchFunction = (url: string, init: RequestInit) => Promise<Response>;

export interface FirestoreOptions {
  firestoreOrigin?: string;
  projectId?: string;
  fetch?: FetchFunction;
  auth?: AuthTokenProvider;
}

const SIGNED_OUT: AuthTokenProvider = { getIdToken: async () => null };

/** One database of the deployment's document store, and how to reach it. */
export class Firestore {
  readonly projectId: string;
  /** "projects/{projectId}/databases/(default)/documents", the parent of top-level collections. */
  readonly rootName: string;
  /** The URL of rootName; document URLs continue it with "/", methods with ":". */
  readonly rootUrl: string;
  readonly fetch: FetchFunction;
  readonly auth: AuthTokenProvider;

  constructor(options: FirestoreOptions = {}) {
    const origin = (options.firestoreOrigin ?? settings.firestoreOrigin).replace(/\/+$/, '');
    this.projectId = options.projectId ?? settings.projectId;
    this.rootName = `projects/${this.projectId}/databases/(default)/documents`;
    this.rootUrl = `${origin}/v1/${this.rootName}`;
    // Looked up at call time, so the page's fetch is called with its own `this`.
    this.fetch = options.fetch ?? ((url, init) => globalThis.fetch(url, init));
    this.auth = options.auth ?? SIGNED_OUT;
  }
}

/** The deployment's database unless the options say otherwise. */
export function createFirestore(options: FirestoreOptions = {}): Firestore {
  return new Firestore(options);
}
