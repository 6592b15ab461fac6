// The deployment's hosted functions: a JSON body POSTed to the functions
// base URL followed by the function's path. The answer is handed back
// whatever its status, since each caller reads it in its own way.
import { settings } from '../lib/settings';

export type CallFunction = (path: string, body: Record<string, unknown>) => Promise<Response>;

export interface FunctionsClientOptions {
  baseUrl?: string;
  fetch?: typeof fetch;
  /** The signed-in user's ID token, for functions that act as that user. */
  idToken?: () => Promise<string>;
}

export function functionsClient({ baseUrl = settings.functionsBaseUrl, fetch: send = fetch, idToken }: FunctionsClientOptions = {}): CallFunction {
  const base = baseUrl.replace(/\/+$/, '');
  return async (path, body) => {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    if (idToken) headers.Authorization = `Bearer ${await idToken()}`;
    return send(`${base}${path}`, { method: 'POST', headers, body: JSON.stringify(body) });
  };
}
