import { describe, expect, it } from 'vitest';
import { errorResponse, fakeDatabase, jsonResponse, type RecordedRequest, ROOT_NAME, ROOT_URL } from './fake-fetch';
import { serverTimestamp } from './typed-value';
import { doc } from './references';
import { runTransaction } from './transaction';

const SESSION = `${ROOT_NAME}/sessionJoins/abc`;
const JOIN = `${ROOT_NAME}/sessionJoins/abc/joins/u1`;

describe('runTransaction', () => {
  it('commits against the versions it read and runs again after losing a race', async () => {
    // The session changes between the first read and the first commit.
    let sessionVersion = 1;
    let commits = 0;
    const { db, requests } = fakeDatabase((r: RecordedRequest) => {
      if (r.url.endsWith(':batchGet')) {
        const [name] = (r.body as { documents: string[] }).documents;
        if (name === JOIN) return jsonResponse([{ missing: JOIN, readTime: '2025-03-04T10:00:00Z' }]);
        const updateTime = `2025-03-04T10:00:0${sessionVersion}.000001Z`;
        return jsonResponse([{ found: { name, fields: { count: { integerValue: String(sessionVersion) } }, updateTime }, readTime: updateTime }]);
      }
      commits++;
      if (commits === 1) {
        sessionVersion = 2;
        return errorResponse(400, 'FAILED_PRECONDITION', 'the stored version differs');
      }
      return jsonResponse({ writeResults: [{}, {}], commitTime: '2025-03-04T10:00:03Z' });
    });

    const result = await runTransaction(db, async (t) => {
      const session = await t.get(doc(db, 'sessionJoins', 'abc'));
      const join = await t.get(doc(db, 'sessionJoins', 'abc', 'joins', 'u1'));
      const count = Number(session.data()?.count);
      t.update(session.ref, { count: count + 1 });
      if (!join.exists()) t.set(join.ref, { userId: 'u1', joinedAt: serverTimestamp() });
      return count + 1;
    });

    expect(result).toBe(3);
    const commitBodies = requests.filter((r) => r.url === `${ROOT_URL}:commit`).map((r) => r.body);
    expect(commitBodies).toHaveLength(2);
    expect(commitBodies[1]).toEqual({
      writes: [
        {
          update: { name: SESSION, fields: { count: { integerValue: '3' } } },
          updateMask: { fieldPaths: ['count'] },
          currentDocument: { updateTime: '2025-03-04T10:00:02.000001Z' },
        },
        {
          update: { name: JOIN, fields: { userId: { stringValue: 'u1' } } },
          updateTransforms: [{ fieldPath: 'joinedAt', setToServerValue: 'REQUEST_TIME' }],
          currentDocument: { exists: false },
        },
      ],
    });
  });

  it('gives up at once on an error that is no conflict', async () => {
    const { db, requests } = fakeDatabase((r) =>
      r.url.endsWith(':batchGet')
        ? jsonResponse([{ found: { name: SESSION, fields: {}, updateTime: '2025-03-04T10:00:00Z' } }])
        : errorResponse(403, 'PERMISSION_DENIED', 'Missing or insufficient permissions.'),
    );
    const attempt = runTransaction(db, async (t) => {
      const s = await t.get(doc(db, 'sessionJoins', 'abc'));
      t.delete(s.ref);
    });
    await expect(attempt).rejects.toMatchObject({ code: 'permission-denied' });
    expect(requests.map((r) => r.url)).toEqual([`${ROOT_URL}:batchGet`, `${ROOT_URL}:commit`]);
  });
});
