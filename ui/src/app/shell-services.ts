import { createAuth, type Auth } from '../auth/auth-client';
import { createFirestore, type Firestore } from '../documents/document-client';
import { createNotify, showMessageBox, type Notify, type ShowMessageBox } from '../lib/notify';
import { createContext, useContext } from 'react';
import type { Navigate } from '../lib/navigation';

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

export interface ShellContextValue extends ShellServices {
  navigate: Navigate;
}

export const ShellContext = createContext<ShellContextValue | null>(null);

/** The shell's clients, notify and navigate, for any screen the shell draws. */
export function useShell(): ShellContextValue {
  const shell = useContext(ShellContext);
  if (!shell) throw new Error('useShell is only available inside the shell');
  return shell;
}
