// Entries the user types to flag further applications. Every screen keeps
// them trimmed, in lower case and without duplicates, so that a session's
// shared list reads the same whoever added to it.

/** The stored form of typed text, or null when there is nothing to store. */
export function normaliseCustomEntry(typed: string): string | null {
  const entry = typed.trim().toLowerCase();
  return entry === '' ? null : entry;
}

export interface CustomEntryAddition {
  entries: readonly string[];
  /** The entry appended, or null when the text was blank or already listed. */
  added: string | null;
}

/**
 * Appends the typed entry. A blank or repeated entry leaves the list as it
 * was (the same array) and reports nothing added, so the screen keeps the
 * typed text and shows no message.
 */
export function addCustomEntry(entries: readonly string[], typed: string): CustomEntryAddition {
  const entry = normaliseCustomEntry(typed);
  if (entry === null || entries.includes(entry)) return { entries, added: null };
  return { entries: [...entries, entry], added: entry };
}

export function removeCustomEntry(entries: readonly string[], entry: string): readonly string[] {
  return entries.filter((kept) => kept !== entry);
}

/**
 * The viewer's own list after the session record's list changed: the union,
 * the viewer's entries first. Entries another viewer removed from the record
 * stay here, because only this viewer may drop its own entries. Returns the
 * viewer's list itself when nothing new arrived, so screen state keeps its
 * identity.
 */
export function mergeCustomEntries(own: readonly string[], recordEntries: readonly string[]): readonly string[] {
  const known = new Set(own);
  const merged = [...own];
  for (const entry of recordEntries) {
    if (known.has(entry)) continue;
    known.add(entry);
    merged.push(entry);
  }
  return merged.length === own.length ? own : merged;
}
