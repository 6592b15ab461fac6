/** Labels built from typed entries or file names start with a capital; the rest is kept as it is. */
export function upperCaseFirst(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}
