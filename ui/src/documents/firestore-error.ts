import type { ErrorBody } from './rest-types';

// The canonical error codes, spelled the way screens written against the
// familiar document SDK test them (`error.code === 'permission-denied'`).
export type FirestoreErrorCode =
  | 'cancelled'
  | 'unknown'
  | 'invalid-argument'
  | 'deadline-exceeded'
  | 'not-found'
  | 'already-exists'
  | 'permission-denied'
  | 'resource-exhausted'
  | 'failed-precondition'
  | 'aborted'
  | 'out-of-range'
  | 'unimplemented'
  | 'internal'
  | 'unavailable'
  | 'data-loss'
  | 'unauthenticated';

const CODES: ReadonlySet<string> = new Set<FirestoreErrorCode>([
  'cancelled',
  'unknown',
  'invalid-argument',
  'deadline-exceeded',
  'not-found',
  'already-exists',
  'permission-denied',
  'resource-exhausted',
  'failed-precondition',
  'aborted',
  'out-of-range',
  'unimplemented',
  'internal',
  'unavailable',
  'data-loss',
  'unauthenticated',
]);

export class FirestoreError extends Error {
  constructor(
    readonly code: FirestoreErrorCode,
    message: string,
  ) {
    super(message);
    this.name = 'FirestoreError';
  }
}

// Only used when a body carries no status word (a proxy's page, an empty
// answer): the HTTP status is then the best hint there is.
function codeFromHttpStatus(status: number): FirestoreErrorCode {
  switch (status) {
    case 400:
      return 'invalid-argument';
    case 401:
      return 'unauthenticated';
    case 403:
      return 'permission-denied';
    case 404:
      return 'not-found';
    case 409:
      return 'aborted';
    case 412:
      return 'failed-precondition';
    case 429:
      return 'resource-exhausted';
    case 499:
      return 'cancelled';
    case 501:
      return 'unimplemented';
    case 503:
      return 'unavailable';
    case 504:
      return 'deadline-exceeded';
    default:
      return status >= 500 ? 'internal' : 'unknown';
  }
}

function codeFromStatusWord(word: string): FirestoreErrorCode | undefined {
  const code = word.toLowerCase().replace(/_/g, '-');
  return CODES.has(code) ? (code as FirestoreErrorCode) : undefined;
}

/** Reads a Google error body; `httpStatus` decides when the body does not. */
export function errorFromBody(httpStatus: number, bodyText: string): FirestoreError {
  let body: ErrorBody | undefined;
  try {
    const parsed: unknown = JSON.parse(bodyText);
    if (parsed !== null && typeof parsed === 'object') body = parsed as ErrorBody;
  } catch {
    body = undefined;
  }
  const error = body?.error;
  const code = (typeof error?.status === 'string' ? codeFromStatusWord(error.status) : undefined) ?? codeFromHttpStatus(httpStatus);
  const message = typeof error?.message === 'string' && error.message !== '' ? error.message : `The document store answered HTTP ${httpStatus}.`;
  return new FirestoreError(code, message);
}

export async function errorFromResponse(response: Response): Promise<FirestoreError> {
  let text = '';
  try {
    text = await response.text();
  } catch {
    // A body cut short still leaves the status to go by.
  }
  return errorFromBody(response.status, text);
}
