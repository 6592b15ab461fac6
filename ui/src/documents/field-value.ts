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
