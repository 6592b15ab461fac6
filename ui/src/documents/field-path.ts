import { FirestoreError } from './firestore-error';

// A field path is a list of map keys. The wire spells it with dots between
// segments, quoting in backticks every segment that is not a plain
// identifier, so a key holding a dot or a space stays one segment.
const SIMPLE_SEGMENT = /^[_a-zA-Z][_a-zA-Z0-9]*$/;

export function quoteSegment(segment: string): string {
  if (SIMPLE_SEGMENT.test(segment)) return segment;
  return '`' + segment.replace(/\\/g, '\\\\').replace(/`/g, '\\`') + '`';
}

export function canonicalFieldPath(segments: readonly string[]): string {
  return segments.map(quoteSegment).join('.');
}

/** Splits the dotted form screens write ("candidates", "embeddedContent.url"). */
export function parseDottedFieldPath(path: string): string[] {
  const segments = path.split('.');
  if (segments.some((s) => s === '')) throw new FirestoreError('invalid-argument', `Invalid field path "${path}": empty segment.`);
  return segments;
}
