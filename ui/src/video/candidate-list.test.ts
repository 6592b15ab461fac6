import { describe, expect, it } from 'vitest';
import { addCandidate, isCandidateEmail, removeCandidate } from './candidate-list';

describe('the candidate list', () => {
  it('adds a typed address trimmed and in lower case, and clears the input', () => {
    expect(addCandidate({ list: [], typed: '  Ann@Example.TEST ' })).toEqual({ list: ['ann@example.test'], typed: '' });
  });

  it.each([
    ['a duplicate in other letter case', ['ann@example.test'], 'ANN@example.test '],
    ['blank text', ['ann@example.test'], '   '],
  ])('ignores %s and keeps the text typed', (_, list, typed) => {
    expect(addCandidate({ list, typed })).toEqual({ list, typed });
  });

  it('removes one chip and keeps the order of the rest', () => {
    expect(removeCandidate(['a@x.io', 'b@x.io', 'c@x.io'], 'b@x.io')).toEqual(['a@x.io', 'c@x.io']);
  });
});

describe('the e-mail pattern', () => {
  it.each([
    ['ann@example.test', true],
    ['a@b.c', true],
    ['ann@example', false],
    ['ann@example.', false],
    ['@example.test', false],
    ['ann@@example.test', false],
    ['ann smith@example.test', false],
    ['ann@exa.mple.test', true],
  ])('%s → %s', (entry, valid) => {
    expect(isCandidateEmail(entry)).toBe(valid);
  });
});
