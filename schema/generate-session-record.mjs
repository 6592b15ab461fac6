// Turns the session record's schema into the C++ field names and writer sets
// the access rules and the native uplink use, and the TypeScript record type
// the interface uses, so the three cannot name different fields.
//
//   node schema/generate-session-record.mjs                  rewrites the interface's module
//   node schema/generate-session-record.mjs --cpp <header>   writes the C++ header (the build does)
//
// Options: --schema <file> (default: session-record.json beside this script), --ts <file>.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const SOURCE = 'schema/session-record.json';
const SCALARS = { string: 'string', boolean: 'boolean', integer: 'number', timestamp: 'Timestamp' };
// Names that cannot be C++ constants; a field spelled so needs a rename first.
const CPP_KEYWORDS = new Set([
  'and', 'auto', 'bool', 'case', 'char', 'class', 'const', 'default', 'delete', 'do', 'double', 'else', 'enum',
  'explicit', 'export', 'false', 'float', 'for', 'friend', 'if', 'int', 'long', 'namespace', 'new', 'not',
  'operator', 'or', 'private', 'protected', 'public', 'register', 'return', 'short', 'signed', 'sizeof',
  'static', 'struct', 'switch', 'template', 'this', 'throw', 'true', 'try', 'typedef', 'typename', 'union',
  'unsigned', 'using', 'virtual', 'void', 'volatile', 'while'
]);

const snakeCase = (name) => name.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
const pascalCase = (name) => name[0].toUpperCase() + name.slice(1);

function fail(message) {
  throw new Error(`${SOURCE}: ${message}`);
}

function checkName(name, where) {
  if (!/^[a-z][A-Za-z0-9]*$/.test(name)) fail(`${where} "${name}" is not a camel-case name`);
  if (CPP_KEYWORDS.has(snakeCase(name))) fail(`${where} "${name}" cannot be a C++ name`);
}

// The TypeScript type of a field or member; throws on a kind it does not know.
function typeOf(field, entries, where) {
  let type;
  if (field.kind in SCALARS) type = SCALARS[field.kind];
  else if (field.kind === 'array') type = field.of === undefined ? 'unknown[]' : `${elementType(field.of, entries, where)}[]`;
  else if (field.kind === 'map') type = field.of === undefined ? 'Record<string, unknown>' : entryType(field.of, entries, where);
  else fail(`${where} has the unknown kind "${field.kind}"`);
  return field.nullable ? `${type} | null` : type;
}

function elementType(of, entries, where) {
  return of in SCALARS ? SCALARS[of] : entryType(of, entries, where);
}

function entryType(name, entries, where) {
  if (!(name in entries)) fail(`${where} names the unknown entry "${name}"`);
  return pascalCase(name);
}

const comment = (text, indent, style) => (text ? (style === 'ts' ? `${indent}/** ${text} */\n` : `${indent}// ${text}\n`) : '');

function checkSchema(schema) {
  for (const key of ['writers', 'record', 'entries']) if (typeof schema?.[key] !== 'object') fail(`"${key}" is missing`);
  for (const name of Object.keys(schema.writers)) checkName(name, 'writer');
  for (const [name, field] of Object.entries(schema.record)) {
    checkName(name, 'field');
    typeOf(field, schema.entries, `field "${name}"`);
    if (!Array.isArray(field.writers)) fail(`field "${name}" lists no writers`);
    for (const writer of field.writers) if (!(writer in schema.writers)) fail(`field "${name}" names the unknown writer "${writer}"`);
  }
  for (const [entry, { members }] of Object.entries(schema.entries)) {
    checkName(entry, 'entry');
    for (const [name, member] of Object.entries(members ?? fail(`entry "${entry}" has no members`))) {
      checkName(name, 'member');
      typeOf(member, schema.entries, `member "${entry}.${name}"`);
    }
  }
}

function typescript(schema) {
  let out = `// Generated from ${SOURCE} by \`node schema/generate-session-record.mjs\`; do not edit.\n`;
  out += "import type { Timestamp } from '../documents/document-client';\n";
  for (const [entry, { description, members }] of Object.entries(schema.entries)) {
    out += `\n${comment(description, '', 'ts')}export interface ${pascalCase(entry)} {\n`;
    for (const [name, member] of Object.entries(members))
      out += `${comment(member.description, '  ', 'ts')}  ${name}${member.optional ? '?' : ''}: ${typeOf(member, schema.entries)};\n`;
    out += '}\n';
  }
  out += '\n/** Every field may be missing on a record another writer made, so readers test before they use. */\n';
  out += 'export interface SessionRecord {\n';
  for (const [name, field] of Object.entries(schema.record))
    out += `${comment(field.description, '  ', 'ts')}  ${name}?: ${typeOf(field, schema.entries)};\n`;
  return `${out}}\n`;
}

function cppSet(name, fields, description) {
  const names = fields.map((field) => `fields::${snakeCase(field)}`).join(', ');
  return `${comment(description, '', 'cpp')}inline constexpr std::array<std::string_view, ${fields.length}> ${name} = {${names}};\n`;
}

function cpp(schema) {
  // Plain character arrays, which every string type of the callers takes as a literal.
  const constant = (name, description) => `${comment(description, '', 'cpp')}inline constexpr char ${snakeCase(name)}[] = "${name}";\n`;
  const fieldNames = Object.keys(schema.record);
  let out = `// Generated from ${SOURCE} by schema/generate-session-record.mjs; do not edit.\n`;
  out += '#pragma once\n\n#include <algorithm>\n#include <array>\n#include <cstddef>\n#include <string_view>\n\n';
  out += 'namespace tavrel::session_record {\n\nnamespace fields {\n';
  for (const [name, field] of Object.entries(schema.record)) out += constant(name, field.description);
  out += '}  // namespace fields\n';
  for (const [entry, { members }] of Object.entries(schema.entries)) {
    out += `\nnamespace ${snakeCase(entry)} {\n`;
    for (const [name, member] of Object.entries(members)) out += constant(name, member.description);
    out += `}  // namespace ${snakeCase(entry)}\n`;
  }
  out += '\n// The fields each writer may change.\nnamespace writers {\n';
  for (const [writer, description] of Object.entries(schema.writers))
    out += cppSet(snakeCase(writer), fieldNames.filter((name) => schema.record[name].writers.includes(writer)), `${pascalCase(description)}.`);
  out += '}  // namespace writers\n\n';
  const fixed = fieldNames.filter((name) => !schema.record[name].writers.includes('owner'));
  out += cppSet('owner_fixed', fixed, 'What even the owner may not change once the record exists.');
  out += '\ntemplate <std::size_t N>\nconstexpr bool contains(const std::array<std::string_view, N>& set, std::string_view field) {\n';
  out += '  return std::find(set.begin(), set.end(), field) != set.end();\n}\n';
  return `${out}\n}  // namespace tavrel::session_record\n`;
}

/** Both outputs of one schema; throws, naming the place, on a schema it cannot express. */
export function generate(schema) {
  checkSchema(schema);
  return { cpp: cpp(schema), ts: typescript(schema) };
}

export const SCHEMA_FILE = fileURLToPath(new URL('session-record.json', import.meta.url));
export const TS_MODULE = fileURLToPath(new URL('../ui/src/sessions/session-record-fields.generated.ts', import.meta.url));

function main(args) {
  const option = (name) => {
    const at = args.indexOf(name);
    return at < 0 ? undefined : args[at + 1];
  };
  const { cpp: header, ts } = generate(JSON.parse(readFileSync(option('--schema') ?? SCHEMA_FILE, 'utf8')));
  const cppOut = option('--cpp');
  if (cppOut) writeIfChanged(cppOut, header);
  const tsOut = option('--ts') ?? (cppOut ? undefined : TS_MODULE);
  if (tsOut) writeIfChanged(tsOut, ts);
}

// The build runs this at every configure; rewriting an unchanged header
// would rebuild and relink everything that includes it (and a relinked
// server loses the capability `make run` gave it).
function writeIfChanged(file, text) {
  if (existsSync(file) && readFileSync(file, 'utf8') === text) return;
  writeFileSync(file, text);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
