// The JSON shapes of the document store's REST v1 protocol, as they travel.
// Everything here is wire format; the rest of the client converts to and
// from the friendlier shapes the screens use.

export type Value =
  | { nullValue: null | 'NULL_VALUE' }
  | { booleanValue: boolean }
  // int64 is a JSON string in the proto mapping; a number is accepted on input.
  | { integerValue: string | number }
  // Non-finite doubles travel as the strings "NaN", "Infinity", "-Infinity".
  | { doubleValue: number | string }
  | { timestampValue: string }
  | { stringValue: string }
  | { mapValue: MapValue }
  | { arrayValue: ArrayValue };

// Empty maps and arrays may arrive with their member left out entirely.
export interface MapValue {
  fields?: Record<string, Value>;
}

export interface ArrayValue {
  values?: Value[];
}

export interface Document {
  name: string;
  fields?: Record<string, Value>;
  createTime?: string;
  updateTime?: string;
}

export type Precondition = { exists: boolean } | { updateTime: string };

export type FieldTransform = { fieldPath: string; setToServerValue: 'REQUEST_TIME' } | { fieldPath: string; appendMissingElements: ArrayValue };

export interface UpdateWrite {
  update: { name: string; fields: Record<string, Value> };
  updateMask?: { fieldPaths: string[] };
  updateTransforms?: FieldTransform[];
  currentDocument?: Precondition;
}

export interface DeleteWrite {
  delete: string;
  currentDocument?: Precondition;
}

export type Write = UpdateWrite | DeleteWrite;

export interface CommitRequest {
  writes: Write[];
}

export interface FieldReference {
  fieldPath: string;
}

export interface FieldFilter {
  fieldFilter: { field: FieldReference; op: 'EQUAL'; value: Value };
}

export type Filter = FieldFilter | { compositeFilter: { op: 'AND'; filters: FieldFilter[] } };

export interface StructuredQuery {
  from: { collectionId: string }[];
  where?: Filter;
  orderBy?: { field: FieldReference; direction: 'ASCENDING' | 'DESCENDING' }[];
  limit?: number;
}

// One element of the runQuery answer; elements without a document only
// report progress.
export interface RunQueryResponseElement {
  document?: Document;
  readTime?: string;
}

export type BatchGetResponseElement = { found: Document; readTime?: string } | { missing: string; readTime?: string };

export type ListenRequest = { documents: string[] } | { query: { parent: string; structuredQuery: StructuredQuery } };

export interface ListenSnapshot {
  documents: Document[];
  readTime?: string;
}

export interface ErrorBody {
  error?: { code?: number; message?: string; status?: string };
}
