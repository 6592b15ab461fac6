import { describe, expect, it } from 'vitest';
import { createFirestore } from './firestore';
import { collection, doc } from './references';

const db = createFirestore({ firestoreOrigin: 'https://cloud.test', projectId: 'p' });

describe('document and collection paths', () => {
  it.each([
    ['a slash path in the first argument', () => doc(db, 'sessionJoins/abc').path, 'sessionJoins/abc'],
    [
      'one id per further argument',
      () => doc(db, 'sessionJoins', 'abc', 'joins', 'u1_abc_Tue Mar 04 2025').path,
      'sessionJoins/abc/joins/u1_abc_Tue Mar 04 2025',
    ],
    ['a document under a collection', () => doc(collection(db, 'sessionJoins', 'abc', 'qna'), 'q1').path, 'sessionJoins/abc/qna/q1'],
    ['the parent of a document', () => doc(db, 'sessionJoins', 'abc', 'qna', 'q1').parent.path, 'sessionJoins/abc/qna'],
  ])('%s', (_, path, expected) => {
    expect(path()).toBe(expected);
  });

  it('draws a 20-character automatic id for a document of a collection', () => {
    expect(doc(collection(db, 'qna')).id).toMatch(/^[A-Za-z0-9]{20}$/);
  });

  it.each([
    ['an id holding "/", which would address another document', () => doc(db, 'sessionJoins', 'abc/joins/x')],
    ['"..", which a URL would resolve away', () => doc(db, 'sessionJoins', '..')],
    ['an empty id', () => doc(db, 'sessionJoins', '')],
    ['a collection path given to doc()', () => doc(db, 'sessionJoins')],
    ['a document path given to collection()', () => collection(db, 'sessionJoins', 'abc')],
  ])('refuses %s', (_, make) => {
    expect(make).toThrow(expect.objectContaining({ code: 'invalid-argument' }));
  });
});
