import type { RouteParams } from './screen-props';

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
