import type { RouteParams } from './screen-props';

export interface RoutePattern {
  pattern: string;
  guarded: boolean;
}

export type Resolution<R> = { kind: 'screen'; route: R; params: RouteParams } | { kind: 'redirect'; to: string } | { kind: 'nothing' };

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

/**
 * The route path of a location. The desktop window opens the page as
 * "/index.html" while the development host serves it at "/"; both are
 * the start page.
 */
export function routePath(pathname: string): string {
  return pathname === '/index.html' ? '/' : pathname;
}

function decoded(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** The parameters when `path` matches `pattern` ("/monitor/:sessionId") exactly, else null. */
export function matchPath(pattern: string, path: string): RouteParams | null {
  const wanted = pattern.split('/');
  const given = path.split('/');
  if (wanted.length !== given.length) return null;
  const params: Record<string, string> = {};
  for (let i = 0; i < wanted.length; i += 1) {
    if (wanted[i].startsWith(':')) {
      if (given[i] === '') return null;
      params[wanted[i].slice(1)] = decoded(given[i]);
    } else if (wanted[i] !== given[i]) {
      return null;
    }
  }
  return params;
}
