import { Suspense, useEffect } from 'react';
import type { User } from '../auth/auth-client';
import { resolveRoute } from './resolve-route';
import { ROUTES } from './routes';
import type { Navigate } from '../lib/navigation';
import { Spinner } from '../lib/ui';

export interface RouteViewProps {
  path: string;
  user: User | null;
  navigate: Navigate;
  /** Goes to a path in place of the current history entry. */
  replace: Navigate;
}

export function RouteView({ path, user, navigate, replace }: RouteViewProps) {
  const resolution = resolveRoute(ROUTES, path, user !== null);
  const redirectTo = resolution.kind === 'redirect' ? resolution.to : null;

  // Replacing, not adding, so going back never returns to the guarded path.
  useEffect(() => {
    if (redirectTo !== null) replace(redirectTo);
  }, [redirectTo, replace]);

  if (resolution.kind !== 'screen') return null;
  const { route, params } = resolution;
  // Keyed by path: a screen opened at another path (another session id)
  // starts afresh rather than carrying the previous one's state.
  // Screens other than the account flow load on first use (routes.ts).
  const screen = route.guarded ? (
    user && <route.Screen key={path} user={user} params={params} navigate={navigate} />
  ) : (
    <route.Screen key={path} user={user} params={params} navigate={navigate} />
  );
  return <Suspense fallback={<LoadingScreen />}>{screen}</Suspense>;
}

export function LoadingScreen() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-white">
      <Spinner className="h-8 w-8 text-slate-600" />
      <p className="text-slate-600">Loading...</p>
    </main>
  );
}
