import { describe, expect, it } from 'vitest';
import { countTextsContainingAny } from './substring-counts';

describe('countTextsContainingAny', () => {
  const texts = ['abcabc', 'xyz', 'a|bar', '', 'über straße'];
  it.each([
    ['a needle found twice in one text counts that text once', [['abc']], [1]],
    ['a text holding several needles of one set counts once', [['ab', 'bc', 'c']], [1]],
    ['needles of one set found in different texts add up', [['bca', 'xyz']], [2]],
    ['one-character needles', [['a'], ['z']], [3, 1]],
    ['two characters at the very end of a text', [['yz'], ['bc']], [1, 1]],
    ['a needle longer than any text', [['abcabcd']], [0]],
    ['non-ASCII characters', [['straße'], ['über s']], [1, 1]],
    ['first pairs that hash alike ("üb" and "|b")', [['über'], ['|bar']], [1, 1]],
    ['the same needle in two sets counts for both', [['abc'], ['xyz', 'abc']], [1, 2]],
    ['an empty needle is in every text', [[''], ['q', '']], [5, 5]],
    ['an empty set matches nothing', [[]], [0]],
  ])('%s', (_, needleSets, counts) => {
    expect(countTextsContainingAny(texts, needleSets)).toEqual(counts);
  });
});
