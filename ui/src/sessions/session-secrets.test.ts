import { describe, expect, it } from 'vitest';
import { RANDOM_STRING_ALPHABET, randomString, type RandomBytes } from './session-secrets';

/** Hands out the given bytes in order, as a random source would. */
function scriptedBytes(script: number[]): RandomBytes {
  let next = 0;
  return (bytes) => {
    for (let i = 0; i < bytes.length; i++) bytes[i] = script[next++ % script.length];
  };
}

describe('random strings', () => {
  it('draws the asked number of characters from the 62-character alphabet only', () => {
    for (const length of [1, 12, 100]) expect(randomString(length)).toMatch(new RegExp(`^[A-Za-z0-9]{${length}}$`));
  });

  it('gives every character exactly four of the 256 byte values and draws the last eight again', () => {
    // The eight refused values come first, so the draw has to go back for more.
    const everyByte = [...Array(256).keys()].map((i) => (i + 248) % 256);
    const text = randomString(248, scriptedBytes(everyByte));
    const counts = new Map<string, number>();
    for (const character of text) counts.set(character, (counts.get(character) ?? 0) + 1);
    expect([...counts.keys()].sort()).toEqual([...RANDOM_STRING_ALPHABET].sort());
    expect(new Set(counts.values())).toEqual(new Set([4]));
  });

  it('maps an accepted byte to the character at its index modulo 62', () => {
    expect(randomString(4, scriptedBytes([248, 255, 0, 61, 62, 247]))).toBe('A9A9');
  });
});
