// The generator's surface for the interface's tests, which check its output.
export function generate(schema: unknown): { cpp: string; ts: string };
export const SCHEMA_FILE: string;
export const TS_MODULE: string;
