import { createAuth, type Auth } from '../auth/auth-client';
import { createFirestore, type Firestore } from '../documents/document-client';
import { createNotify, showMessageBox, type Notify, type ShowMessageBox } from '../lib/notify';

/** The clients and conventions every screen shares, made once per run. */
export interface ShellServices {
  auth: Auth;
  /** The deployment's default database; its requests carry the signed-in user's ID token. */
  db: Firestore;
  notify: Notify;
  showMessageBox: ShowMessageBox;
}

let services: ShellServices | undefined;

/**
 * Made on first use and kept for the page's life: a second auth client
 * would restore and refresh the same remembered account behind the first
 * one's back.
 */
export function shellServices(): ShellServices {
  if (!services) {
    const auth = createAuth();
    services = { auth, db: createFirestore({ auth }), notify: createNotify(), showMessageBox };
  }
  return services;
}
