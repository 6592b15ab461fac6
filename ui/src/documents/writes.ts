import { canonicalFieldPath, encodeValue, FieldValue, isPlainObject, parseDottedFieldPath } from './typed-value';
import { FirestoreError } from './firestore-error';
import { type DocumentReference, resourceName } from './references';
import type { DeleteWrite, FieldTransform, UpdateWrite, Value } from './rest-types';
import type { Timestamp } from './timestamp';

// What a write accepts where a stored value goes: a Date is taken for a
// Timestamp, and a placeholder for the value the store will compute.
type Primitive = string | number | boolean | null;
export type WithFieldValue<T> = T extends Primitive
  ? T
  : T extends Timestamp
    ? T | Date | FieldValue
    : T extends readonly (infer E)[]
      ? WithFieldValue<E>[] | FieldValue
      : { [K in keyof T]: WithFieldValue<T[K]> };

/** The named fields, or dotted paths into maps ("embeddedContent.url"). */
export type UpdateData<T> = { [K in keyof T]?: WithFieldValue<T[K]> } & { [fieldPath: string]: unknown };

function invalid(message: string): FirestoreError {
  return new FirestoreError('invalid-argument', message);
}

function transformFor(placeholder: FieldValue, path: readonly string[]): FieldTransform {
  const fieldPath = canonicalFieldPath(path);
  const t = placeholder.transform;
  if (t.kind === 'serverTimestamp') return { fieldPath, setToServerValue: 'REQUEST_TIME' };
  return { fieldPath, appendMissingElements: { values: t.elements.map((e) => encodeValue(e, fieldPath)) } };
}

/** Encodes a value, moving every placeholder it holds (in maps, never arrays) into `transforms`. */
function encodeWithPlaceholders(value: unknown, path: readonly string[], transforms: FieldTransform[]): Value | undefined {
  if (value instanceof FieldValue) {
    transforms.push(transformFor(value, path));
    return undefined;
  }
  if (isPlainObject(value)) return { mapValue: { fields: encodeMap(value, path, transforms) } };
  return encodeValue(value, canonicalFieldPath(path));
}

function encodeMap(data: Record<string, unknown>, path: readonly string[], transforms: FieldTransform[]): Record<string, Value> {
  const fields: Record<string, Value> = {};
  for (const [key, value] of Object.entries(data)) {
    const encoded = encodeWithPlaceholders(value, [...path, key], transforms);
    if (encoded !== undefined) fields[key] = encoded;
  }
  return fields;
}

function withTransforms(transforms: FieldTransform[]): { updateTransforms?: FieldTransform[] } {
  return transforms.length > 0 ? { updateTransforms: transforms } : {};
}

/** Creates the document or replaces all of its fields. */
export function setWrite(ref: DocumentReference<unknown>, data: unknown): UpdateWrite {
  if (!isPlainObject(data)) throw invalid('A document must be a plain object.');
  const transforms: FieldTransform[] = [];
  const fields = encodeMap(data, [], transforms);
  return { update: { name: resourceName(ref.firestore, ref.segments), fields }, ...withTransforms(transforms) };
}

function isPrefix(a: readonly string[], b: readonly string[]): boolean {
  return a.length <= b.length && a.every((s, i) => s === b[i]);
}

/**
 * Changes only the named fields of an existing document. The mask is sent
 * even when empty: a write without one would replace the whole document.
 */
export function updateWrite(ref: DocumentReference<unknown>, data: unknown): UpdateWrite {
  if (!isPlainObject(data)) throw invalid('Update data must be a plain object.');
  const transforms: FieldTransform[] = [];
  const fields: Record<string, Value> = {};
  const paths: string[][] = [];
  const fieldPaths: string[] = [];
  for (const [dotted, value] of Object.entries(data)) {
    const path = parseDottedFieldPath(dotted);
    const clash = paths.find((p) => isPrefix(p, path) || isPrefix(path, p));
    if (clash) throw invalid(`Field paths "${clash.join('.')}" and "${dotted}" overlap in one update.`);
    paths.push(path);
    const encoded = encodeWithPlaceholders(value, path, transforms);
    if (encoded === undefined) continue;
    fieldPaths.push(canonicalFieldPath(path));
    let map = fields;
    for (const segment of path.slice(0, -1)) {
      const next = (map[segment] ??= { mapValue: { fields: {} } });
      // Only maps this loop made can sit here, since paths do not overlap.
      map = (next as { mapValue: { fields: Record<string, Value> } }).mapValue.fields;
    }
    map[path[path.length - 1]] = encoded;
  }
  return {
    update: { name: resourceName(ref.firestore, ref.segments), fields },
    updateMask: { fieldPaths },
    ...withTransforms(transforms),
    currentDocument: { exists: true },
  };
}

export function deleteWrite(ref: DocumentReference<unknown>): DeleteWrite {
  return { delete: resourceName(ref.firestore, ref.segments) };
}
