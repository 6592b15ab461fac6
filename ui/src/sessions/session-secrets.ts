// A session's secrets: its id and the suggested password, characters drawn
// one by one, each equally likely, from a cryptographically secure source;
// and the password as stored, only as a bcrypt hash.
import { compare, hash } from 'bcryptjs';

export const RANDOM_STRING_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';

/** Fills the array with random bytes. */
export type RandomBytes = (bytes: Uint8Array) => void;

export const secureRandomBytes: RandomBytes = (bytes) => void crypto.getRandomValues(bytes);

// 256 is no multiple of 62: taking every byte modulo 62 would favour the
// first eight characters. Bytes from the largest multiple (248) up are
// drawn again instead, so every index keeps exactly four bytes.
const ACCEPTED_BYTES = 256 - (256 % RANDOM_STRING_ALPHABET.length);

export function randomString(length: number, fill: RandomBytes = secureRandomBytes): string {
  let text = '';
  const bytes = new Uint8Array(length);
  while (text.length < length) {
    fill(bytes);
    for (const byte of bytes) {
      if (text.length === length) break;
      if (byte < ACCEPTED_BYTES) text += RANDOM_STRING_ALPHABET[byte % RANDOM_STRING_ALPHABET.length];
    }
  }
  return text;
}

export const SESSION_ID_LENGTH = 12;
export const SUGGESTED_PASSWORD_LENGTH = 12;

// The session password is stored only as a bcrypt hash: version "$2b$",
// cost 10, a fresh 16-byte salt. bcryptjs draws the salt from the page's
// secure random source and, like every bcrypt, counts only the first 72
// bytes of the password's UTF-8 form.
const COST = 10;

export type HashPassword = (password: string) => Promise<string>;
export type VerifyPassword = (password: string, stored: unknown) => Promise<boolean>;

export const hashSessionPassword: HashPassword = (password) => hash(password, COST);

/**
 * Recomputes the hash with the stored salt and cost and compares all 60
 * characters. A stored value that is not a bcrypt string at all (missing,
 * another length, a broken salt) never matches rather than failing the join.
 */
export const verifySessionPassword: VerifyPassword = async (password, stored) => {
  if (typeof stored !== 'string') return false;
  try {
    return await compare(password, stored);
  } catch {
    return false;
  }
};
