// Session ids and suggested session passwords: characters drawn one by one,
// each equally likely, from a cryptographically secure source.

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
