import { describe, expect, it } from 'vitest';
import { addDoc, deleteDoc, getDoc, getDocs, setDoc, updateDoc } from './document-operations';
import { errorResponse, fakeDatabase, jsonResponse, ROOT_NAME, ROOT_URL } from './fake-fetch';
import { arrayUnion, serverTimestamp } from './typed-value';
import type { Firestore } from './firestore';
import { limit, orderBy, query, where } from './query';
import { collection, doc } from './references';
import { Timestamp } from './timestamp';

const SESSION = `${ROOT_NAME}/sessionJoins/abc`;
const str = (stringValue: string) => ({ stringValue });

describe('the request each operation sends', () => {
  it.each<[string, (db: Firestore) => Promise<unknown>, string, string, unknown]>([
    ['getDoc', (db) => getDoc(doc(db, 'sessionJoins', 'abc')), 'GET', `${ROOT_URL}/sessionJoins/abc`, undefined],
    [
      'getDoc of an id with characters a URL reserves',
      (db) => getDoc(doc(db, 'sessionJoins', 'a b?#%:')),
      'GET',
      `${ROOT_URL}/sessionJoins/a%20b%3F%23%25%3A`,
      undefined,
    ],
    [
      'getDocs with one filter and a limit',
      (db) => getDocs(query(collection(db, 'sessionJoins'), where('userId', '==', 'u1'), limit(10))),
      'POST',
      `${ROOT_URL}:runQuery`,
      {
        structuredQuery: {
          from: [{ collectionId: 'sessionJoins' }],
          where: { fieldFilter: { field: { fieldPath: 'userId' }, op: 'EQUAL', value: str('u1') } },
          limit: 10,
        },
      },
    ],
    [
      'getDocs with two filters',
      (db) => getDocs(query(collection(db, 'sessionJoins'), where('userId', '==', 'u1'), where('status', '==', 'expired'))),
      'POST',
      `${ROOT_URL}:runQuery`,
      {
        structuredQuery: {
          from: [{ collectionId: 'sessionJoins' }],
          where: {
            compositeFilter: {
              op: 'AND',
              filters: [
                { fieldFilter: { field: { fieldPath: 'userId' }, op: 'EQUAL', value: str('u1') } },
                { fieldFilter: { field: { fieldPath: 'status' }, op: 'EQUAL', value: str('expired') } },
              ],
            },
          },
        },
      },
    ],
    [
      'getDocs of a subcollection in order',
      (db) => getDocs(query(collection(db, 'sessionJoins', 'abc', 'qna'), orderBy('createdAt'), orderBy('odd key', 'desc'))),
      'POST',
      `${ROOT_URL}/sessionJoins/abc:runQuery`,
      {
        structuredQuery: {
          from: [{ collectionId: 'qna' }],
          orderBy: [
            { field: { fieldPath: 'createdAt' }, direction: 'ASCENDING' },
            { field: { fieldPath: '`odd key`' }, direction: 'DESCENDING' },
          ],
        },
      },
    ],
    [
      'setDoc of plain data',
      (db) => setDoc(doc(db, 'sessionJoins', 'abc'), { name: 'Interview', processes: [], refreshRate: 1, candidateUserId: null }),
      'PATCH',
      `${ROOT_URL}/sessionJoins/abc`,
      {
        fields: { name: str('Interview'), processes: { arrayValue: { values: [] } }, refreshRate: { integerValue: '1' }, candidateUserId: { nullValue: null } },
      },
    ],
    [
      'setDoc with server timestamps',
      (db) => setDoc(doc(db, 'sessionJoins', 'abc'), { status: 'waiting', createdAt: serverTimestamp(), nested: { at: serverTimestamp() } }),
      'POST',
      `${ROOT_URL}:commit`,
      {
        writes: [
          {
            update: { name: SESSION, fields: { status: str('waiting'), nested: { mapValue: { fields: {} } } } },
            updateTransforms: [
              { fieldPath: 'createdAt', setToServerValue: 'REQUEST_TIME' },
              { fieldPath: 'nested.at', setToServerValue: 'REQUEST_TIME' },
            ],
          },
        ],
      },
    ],
    [
      'updateDoc of plain fields and dotted paths',
      (db) => updateDoc(doc(db, 'sessionJoins', 'abc'), { status: 'active', 'embeddedContent.url': 'https://x.test', 'odd key': 1 }),
      'PATCH',
      `${ROOT_URL}/sessionJoins/abc?updateMask.fieldPaths=status&updateMask.fieldPaths=embeddedContent.url&updateMask.fieldPaths=%60odd%20key%60&currentDocument.exists=true`,
      {
        fields: {
          status: str('active'),
          embeddedContent: { mapValue: { fields: { url: str('https://x.test') } } },
          'odd key': { integerValue: '1' },
        },
      },
    ],
    [
      'updateDoc with arrayUnion',
      (db) =>
        updateDoc(doc(db, 'sessionJoins', 'abc'), {
          candidates: arrayUnion({ userId: 'u2', joined: true }),
          lastUpdate: new Timestamp(1741082400, 0),
        }),
      'POST',
      `${ROOT_URL}:commit`,
      {
        writes: [
          {
            update: { name: SESSION, fields: { lastUpdate: { timestampValue: '2025-03-04T10:00:00Z' } } },
            updateMask: { fieldPaths: ['lastUpdate'] },
            updateTransforms: [
              {
                fieldPath: 'candidates',
                appendMissingElements: { values: [{ mapValue: { fields: { userId: str('u2'), joined: { booleanValue: true } } } }] },
              },
            ],
            currentDocument: { exists: true },
          },
        ],
      },
    ],
    [
      // A PATCH without a mask would wipe the document.
      'updateDoc naming no field',
      (db) => updateDoc(doc(db, 'sessionJoins', 'abc'), {}),
      'POST',
      `${ROOT_URL}:commit`,
      { writes: [{ update: { name: SESSION, fields: {} }, updateMask: { fieldPaths: [] }, currentDocument: { exists: true } }] },
    ],
    ['deleteDoc', (db) => deleteDoc(doc(db, 'sessionJoins', 'abc')), 'DELETE', `${ROOT_URL}/sessionJoins/abc`, undefined],
    [
      'addDoc',
      (db) => addDoc(collection(db, 'sessionJoins', 'abc', 'qna'), { question: 'Why?' }),
      'POST',
      `${ROOT_URL}/sessionJoins/abc/qna`,
      { fields: { question: str('Why?') } },
    ],
  ])('%s', async (_, operation, method, url, body) => {
    const { db, requests } = fakeDatabase((r) =>
      jsonResponse(r.url.endsWith(':runQuery') ? [{ readTime: '2025-03-04T10:00:00Z' }] : { name: `${SESSION}/qna/AUTO` }),
    );
    await operation(db);
    expect(requests.map((r) => ({ method: r.method, url: r.url, body: r.body }))).toEqual([{ method, url, body }]);
  });
});

describe('reading answers', () => {
  it('decodes a document, and reports a missing one as not existing', async () => {
    const { db } = fakeDatabase((r) =>
      r.url.endsWith('/abc')
        ? jsonResponse({ name: SESSION, fields: { refreshRate: { integerValue: '1' } }, updateTime: '2025-03-04T10:00:00Z' })
        : errorResponse(404, 'NOT_FOUND', 'no such document'),
    );
    const found = await getDoc(doc(db, 'sessionJoins', 'abc'));
    expect([found.exists(), found.id, found.data()]).toEqual([true, 'abc', { refreshRate: 1 }]);
    const missing = await getDoc(doc(db, 'sessionJoins', 'nope'));
    expect([missing.exists(), missing.data()]).toEqual([false, undefined]);
  });

  it('lists the documents of a query answer and skips its progress reports', async () => {
    const { db } = fakeDatabase(() =>
      jsonResponse([
        { document: { name: `${SESSION}/qna/q1`, fields: { question: str('A?') } }, readTime: '2025-03-04T10:00:00Z' },
        { document: { name: `${SESSION}/qna/q2`, fields: {} }, readTime: '2025-03-04T10:00:00Z' },
        { readTime: '2025-03-04T10:00:00Z' },
      ]),
    );
    const result = await getDocs(collection(db, 'sessionJoins', 'abc', 'qna'));
    expect([result.size, result.empty]).toEqual([2, false]);
    expect(result.docs.map((d) => [d.ref.path, d.data()])).toEqual([
      ['sessionJoins/abc/qna/q1', { question: 'A?' }],
      ['sessionJoins/abc/qna/q2', {}],
    ]);
  });

  it('gives addDoc the id the server chose', async () => {
    const { db } = fakeDatabase(() => jsonResponse({ name: `${SESSION}/qna/Xy12` }));
    const ref = await addDoc(collection(db, 'sessionJoins', 'abc', 'qna'), { question: 'Why?' });
    expect(ref.path).toBe('sessionJoins/abc/qna/Xy12');
  });

  it('sends the ID token when someone is signed in, and no header otherwise', async () => {
    let token: string | null = 'id-token-1';
    const { db, requests } = fakeDatabase(() => jsonResponse({ name: SESSION }), { getIdToken: async () => token });
    await getDoc(doc(db, 'sessionJoins', 'abc'));
    token = null;
    await getDoc(doc(db, 'sessionJoins', 'abc'));
    expect(requests.map((r) => r.headers.Authorization)).toEqual(['Bearer id-token-1', undefined]);
  });
});
