// The create screen's list of invited candidates, kept in lower case and
// free of duplicates.

/** Something, "@", something, ".", something; white space and a second "@" nowhere. */
const CANDIDATE_EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isCandidateEmail(entry: string): boolean {
  return CANDIDATE_EMAIL.test(entry);
}

export interface CandidateInput {
  list: readonly string[];
  /** The e-mail input's text. */
  typed: string;
}

/** Adds the typed address; a blank or already listed one changes nothing and stays typed. */
export function addCandidate({ list, typed }: CandidateInput): CandidateInput {
  const address = typed.trim().toLowerCase();
  if (address === '' || list.includes(address)) return { list, typed };
  return { list: [...list, address], typed: '' };
}

export function removeCandidate(list: readonly string[], address: string): readonly string[] {
  return list.filter((entry) => entry !== address);
}
