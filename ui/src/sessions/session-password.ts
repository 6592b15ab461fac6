// The session password is stored only as a bcrypt hash: version "$2b$",
// cost 10, a fresh 16-byte salt. bcryptjs draws the salt from the page's
// secure random source and, like every bcrypt, counts only the first 72
// bytes of the password's UTF-8 form.
import { compare, hash } from 'bcryptjs';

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
