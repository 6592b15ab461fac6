import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { generate, SCHEMA_FILE, TS_MODULE } from '../../../schema/generate-session-record.mjs';
import { arrayUnion, serverTimestamp, Timestamp } from '../documents/document-client';
import type { RecordUpdate } from './session-record';

// A schema of the real one's shape, with one field added for two writers.
const fixture = {
  writers: { owner: 'the owner', join: 'a joining candidate', native: 'the native side' },
  record: {
    userId: { kind: 'string', writers: [] },
    status: { kind: 'string', writers: ['owner', 'join'] },
    interviewNotes: { kind: 'array', of: 'note', writers: ['owner', 'native'], description: 'What the owner noted.' },
  },
  entries: { note: { members: { text: { kind: 'string' }, takenAt: { kind: 'timestamp', optional: true } } } },
};

describe('the session-record schema', () => {
  it('is what the interface compiled: the checked-in module matches the schema', () => {
    const fresh = generate(JSON.parse(readFileSync(SCHEMA_FILE, 'utf8'))).ts;
    expect(readFileSync(TS_MODULE, 'utf8'), 'run `node schema/generate-session-record.mjs` and commit the module').toBe(fresh);
  });

  it('carries an added field to the record type and to the name and writer sets of the native side', () => {
    const { cpp, ts } = generate(fixture);
    expect(ts).toContain('export interface Note {\n  text: string;\n  takenAt?: Timestamp;\n}');
    expect(ts).toContain('  /** What the owner noted. */\n  interviewNotes?: Note[];\n');
    expect(cpp).toContain('inline constexpr char interview_notes[] = "interviewNotes";');
    expect(cpp).toContain('namespace note {\ninline constexpr char text[] = "text";\ninline constexpr char taken_at[] = "takenAt";');
    expect(cpp).toContain('std::array<std::string_view, 2> owner = {fields::status, fields::interview_notes};');
    expect(cpp).toContain('std::array<std::string_view, 1> join = {fields::status};');
    expect(cpp).toContain('std::array<std::string_view, 1> native = {fields::interview_notes};');
    expect(cpp).toContain('std::array<std::string_view, 1> owner_fixed = {fields::user_id};');
  });

  it.each([
    ['an unknown writer', { status: { kind: 'string', writers: ['admin'] } }, 'field "status" names the unknown writer "admin"'],
    ['an unknown kind', { status: { kind: 'text', writers: [] } }, 'field "status" has the unknown kind "text"'],
    ['an unknown entry', { notes: { kind: 'array', of: 'memo', writers: [] } }, 'field "notes" names the unknown entry "memo"'],
    ['a name C++ cannot take', { delete: { kind: 'boolean', writers: [] } }, 'field "delete" cannot be a C++ name'],
  ])('refuses a schema with %s', (_, record, message) => {
    expect(() => generate({ ...fixture, record })).toThrow(message);
  });

  it('lets a write name only fields of the record, each with a value of its kind', () => {
    const now = Timestamp.fromMillis(0);
    const update: RecordUpdate = { status: 'expired', createdAt: serverTimestamp(), candidates: arrayUnion({ userId: 'u' }), candidateUserId: null };
    // @ts-expect-error a field the record does not have
    const misspelled: RecordUpdate = { lastUpdated: now };
    // @ts-expect-error a value of another kind
    const wrongKind: RecordUpdate = { finalProcessCount: '3' };
    expect([update, misspelled, wrongKind]).toHaveLength(3);
  });
});
