// The values documents hold, as screens read and write them; the
// placeholders a write may carry instead of a value; and the field paths
// that name where a value sits.
import { FirestoreError } from './firestore-error';
import type { Value } from './rest-types';
import { Timestamp } from './timestamp';

/** A field's value as screens read it. */
export type StoredValue = null | boolean | number | string | Timestamp | StoredValue[] | { [key: string]: StoredValue };

export type DocumentData = { [field: string]: StoredValue };

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (value === null || typeof value !== 'object') return false;
  const prototype: unknown = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

function unsupported(value: unknown, where: string): FirestoreError {
  const shown = value instanceof FieldValue ? 'a serverTimestamp() or arrayUnion() placeholder' : String(value);
  return new FirestoreError('invalid-argument', `Unsupported field value ${shown}${where ? ` in field ${where}` : ''}.`);
}

function encodeNumber(n: number): Value {
  // Integers a double holds exactly go as int64, as the familiar SDK writes
  // them, so the store sees 3 and not 3.0.
  if (Number.isSafeInteger(n)) return { integerValue: String(n) };
  // JSON has no NaN or infinities; the proto mapping spells them as text.
  return { doubleValue: Number.isFinite(n) ? n : String(n) };
}

/**
 * The wire form of a plain value. Placeholders are refused here: only a
 * write, which knows the field path, can turn them into transforms.
 */
export function encodeValue(value: unknown, where = ''): Value {
  if (value === null) return { nullValue: null };
  switch (typeof value) {
    case 'boolean':
      return { booleanValue: value };
    case 'number':
      return encodeNumber(value);
    case 'string':
      return { stringValue: value };
  }
  if (value instanceof Timestamp) return { timestampValue: value.toRfc3339() };
  if (value instanceof Date) {
    if (Number.isNaN(value.getTime())) throw unsupported(value, where);
    return { timestampValue: Timestamp.fromDate(value).toRfc3339() };
  }
  if (Array.isArray(value)) return { arrayValue: { values: value.map((element) => encodeValue(element, where)) } };
  if (isPlainObject(value)) {
    const fields: Record<string, Value> = {};
    for (const [key, member] of Object.entries(value)) fields[key] = encodeValue(member, where ? `${where}.${key}` : key);
    return { mapValue: { fields } };
  }
  throw unsupported(value, where);
}

export function decodeValue(value: Value): StoredValue {
  if ('nullValue' in value) return null;
  if ('booleanValue' in value) return value.booleanValue;
  // Integers beyond 2^53 lose precision here; no field of ours comes near.
  if ('integerValue' in value) return Number(value.integerValue);
  if ('doubleValue' in value) return Number(value.doubleValue);
  if ('timestampValue' in value) return Timestamp.fromRfc3339(value.timestampValue);
  if ('stringValue' in value) return value.stringValue;
  if ('mapValue' in value) return decodeFields(value.mapValue.fields);
  if ('arrayValue' in value) return (value.arrayValue.values ?? []).map(decodeValue);
  throw new FirestoreError('internal', `Unsupported value kind in ${JSON.stringify(value)}.`);
}

export function decodeFields(fields: Record<string, Value> | undefined): DocumentData {
  const data: DocumentData = {};
  for (const [key, value] of Object.entries(fields ?? {})) data[key] = decodeValue(value);
  return data;
}

// Placeholders a write carries in place of a value. They never travel as
// values: the store applies them itself, as field transforms, so that the
// server's clock and the document's current array decide the result.
export class FieldValue {
  private constructor(readonly transform: { kind: 'serverTimestamp' } | { kind: 'arrayUnion'; elements: readonly unknown[] }) {}

  /** @internal */
  static create(transform: FieldValue['transform']): FieldValue {
    return new FieldValue(transform);
  }
}

export function serverTimestamp(): FieldValue {
  return FieldValue.create({ kind: 'serverTimestamp' });
}

/** Appends each element the array does not already hold (an absent field counts as empty). */
export function arrayUnion(...elements: unknown[]): FieldValue {
  return FieldValue.create({ kind: 'arrayUnion', elements });
}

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
