import type { Firestore } from './firestore';
import { errorFromResponse, FirestoreError } from './firestore-error';

type Method = 'GET' | 'POST' | 'PATCH' | 'DELETE';

async function headersFor(db: Firestore, hasBody: boolean, accept: string): Promise<Record<string, string>> {
  const headers: Record<string, string> = { Accept: accept };
  if (hasBody) headers['Content-Type'] = 'application/json';
  const token = await db.auth.getIdToken();
  if (token) headers.Authorization = `Bearer ${token}`;
  return headers;
}

/**
 * Sends one request and gives the raw answer whatever its status. A
 * failure to reach the server at all becomes "unavailable"; an abort
 * through `signal` is passed on untouched so callers can tell it apart.
 */
export async function send(db: Firestore, method: Method, url: string, body?: unknown, signal?: AbortSignal, accept = 'application/json'): Promise<Response> {
  const init: RequestInit = { method, headers: await headersFor(db, body !== undefined, accept) };
  if (body !== undefined) init.body = JSON.stringify(body);
  if (signal) init.signal = signal;
  try {
    return await db.fetch(url, init);
  } catch (failure) {
    if (signal?.aborted) throw failure;
    throw new FirestoreError('unavailable', `Could not reach the document store: ${String(failure)}`);
  }
}

/** Sends one request and gives the parsed JSON answer, or throws the server's error. */
export async function sendJson<T>(db: Firestore, method: Method, url: string, body?: unknown): Promise<T> {
  const response = await send(db, method, url, body);
  if (!response.ok) throw await errorFromResponse(response);
  const text = await response.text();
  if (text.trim() === '') return {} as T;
  try {
    return JSON.parse(text) as T;
  } catch {
    throw new FirestoreError('internal', `The document store answered with malformed JSON (HTTP ${response.status}).`);
  }
}
