import { matchPath, routePath } from './match-path';
import type { RouteParams } from './screen-props';

export interface RoutePattern {
  pattern: string;
  guarded: boolean;
}

export type Resolution<R> =
  | { kind: 'screen'; route: R; params: RouteParams }
  | { kind: 'redirect'; to: string }
  | { kind: 'nothing' };

/**
 * What the shell draws at `pathname`: the first route that matches, unless
 * it is guarded and nobody is signed in, in which case the page goes to "/".
 * A path no route matches draws nothing.
 */
export function resolveRoute<R extends RoutePattern>(routes: readonly R[], pathname: string, signedIn: boolean): Resolution<R> {
  const path = routePath(pathname);
  for (const route of routes) {
    const params = matchPath(route.pattern, path);
    if (!params) continue;
    if (route.guarded && !signedIn) return { kind: 'redirect', to: '/' };
    return { kind: 'screen', route, params };
  }
  return { kind: 'nothing' };
}
