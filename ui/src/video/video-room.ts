// A new video room for a session, asked of the deployment's hosted
// functions: /createVideoRoom's answer is read as text whatever its status,
// and only a room under the deployment's room prefix is taken, so a
// misconfigured or hostile function cannot point every participant's call
// frame at some other site.
import { settings } from '../lib/settings';

export const INVALID_ROOM_JSON = 'Daily API returned invalid JSON.';

function member(value: unknown, ...path: string[]): unknown {
  let current = value;
  for (const name of path) {
    if (current === null || typeof current !== 'object') return undefined;
    current = (current as Record<string, unknown>)[name];
  }
  return current;
}

/** The room URL in the function's answer; throws with the text the user is shown. */
export function roomUrlFromAnswer(text: string, roomPrefix: string): string {
  let answer: unknown;
  try {
    answer = JSON.parse(text);
  } catch {
    throw new Error(INVALID_ROOM_JSON);
  }
  const direct = member(answer, 'room', 'url');
  const wrapped = member(answer, 'data', 'room', 'url');
  const url = typeof direct === 'string' ? direct : typeof wrapped === 'string' ? wrapped : null;
  if (url === null || !url.startsWith(roomPrefix)) throw new Error(`Invalid or missing video URL: ${url}`);
  return url;
}

/** The room's id: what follows the URL's last "/", empty for a URL ending in one. */
export function roomIdOf(url: string): string {
  return url.slice(url.lastIndexOf('/') + 1);
}

export async function requestVideoRoom(call: CallFunction, sessionName: string, roomPrefix: string): Promise<string> {
  const response = await call('/createVideoRoom', { sessionName });
  return roomUrlFromAnswer(await response.text(), roomPrefix);
}

// The deployment's hosted functions: a JSON body POSTed to the functions
// base URL followed by the function's path. The answer is handed back
// whatever its status, since each caller reads it in its own way.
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
