import { describe, expect, it } from 'vitest';
import { getDoc, updateDoc } from './document-operations';
import { errorResponse, fakeDatabase } from './fake-fetch';
import { errorFromBody } from './firestore-error';
import { doc } from './references';

const body = (status: number, word: string | undefined, message: string) => JSON.stringify({ error: { code: status, message, status: word } });

describe('error mapping', () => {
  it.each<[number, string, string, string]>([
    [404, body(404, 'NOT_FOUND', 'No document to update: x'), 'not-found', 'No document to update: x'],
    [403, body(403, 'PERMISSION_DENIED', 'Missing or insufficient permissions.'), 'permission-denied', 'Missing or insufficient permissions.'],
    [400, body(400, 'FAILED_PRECONDITION', 'stale'), 'failed-precondition', 'stale'],
    [409, body(409, 'ALREADY_EXISTS', 'exists'), 'already-exists', 'exists'],
    [401, body(401, 'UNAUTHENTICATED', 'sign in'), 'unauthenticated', 'sign in'],
    [400, body(400, 'INVALID_ARGUMENT', 'bad path'), 'invalid-argument', 'bad path'],
    [409, body(409, 'ABORTED', 'contention'), 'aborted', 'contention'],
    // Without a status word the HTTP status decides.
    [403, body(403, undefined, 'denied'), 'permission-denied', 'denied'],
    [502, '<html>Bad Gateway</html>', 'internal', 'The document store answered HTTP 502.'],
    [503, '', 'unavailable', 'The document store answered HTTP 503.'],
    [418, body(418, 'SOMETHING_NEW', 'odd'), 'unknown', 'odd'],
  ])('HTTP %i %s → %s', (status, text, code, message) => {
    expect(errorFromBody(status, text)).toMatchObject({ code, message });
  });

  it('rejects an operation with the mapped error, and an unreachable server as unavailable', async () => {
    const { db } = fakeDatabase(() => errorResponse(404, 'NOT_FOUND', 'No document to update'));
    await expect(updateDoc(doc(db, 'sessionJoins', 'gone'), { status: 'active' })).rejects.toMatchObject({
      name: 'FirestoreError',
      code: 'not-found',
      message: 'No document to update',
    });
    const offline = fakeDatabase(() => Promise.reject(new TypeError('Failed to fetch'))).db;
    await expect(getDoc(doc(offline, 'sessionJoins', 'abc'))).rejects.toMatchObject({ code: 'unavailable' });
  });
});
