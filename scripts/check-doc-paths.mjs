#!/usr/bin/env node
// Every file or folder the docs cite in backticks exists in the tree, so the
// map cannot drift from the code unnoticed. A citation may be the path from
// the root or its tail (`monitor/engine.ts` inside ui/src), and may end in
// `.*` or `*` for a group of files. Absolute paths, home and build paths,
// URLs and placeholders are the machine's or the reader's, not the tree's.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const docs = ["README.md", "ARCHITECTURE.md", "bench/RESULTS.md"];
// Not in the tree by design: written by the build from the tree's templates
// and schema, made at run time in the data folder, or the reader's own.
const madeElsewhere = new Set([
  "tavrel/settings.h",
  "tavrel/session_record_fields.h",
  "outbox",
  "janus",
  "app/.env",
  "ui/node_modules",
]);

const tracked = execFileSync(
  "git",
  ["ls-files", "--cached", "--others", "--exclude-standard"],
  {
    cwd: root,
    encoding: "utf8",
  },
)
  .split("\n")
  .filter(Boolean);

const looksLikePath = (text) =>
  !/[\s<>"'`$~…=:,()[\]{}|]/.test(text) &&
  !/^[./\-@#+]/.test(text) &&
  !/^build(-[a-z]+)?\//.test(text) &&
  (text.includes("/") ||
    /\.(cpp|h|ts|tsx|mjs|js|json|sh|md|cmake|in)$/.test(text)) &&
  /[a-z]/.test(text);

function exists(cited) {
  const path = cited.replace(/\/$/, "");
  if (madeElsewhere.has(path)) return true;
  const glob = new RegExp(
    `(^|/)${path.replace(/[.+?^${}()|[\]\\]/g, "\\$&").replace(/\*/g, "[^/]*")}(/|$)`,
  );
  return tracked.some((file) => glob.test(file));
}

const missing = [];
for (const doc of docs) {
  const text = readFileSync(join(root, doc), "utf8");
  for (const [, cited] of text.matchAll(/`([^`\n]+)`/g))
    if (looksLikePath(cited) && !exists(cited))
      missing.push(`${doc}: ${cited}`);
}
if (missing.length) {
  console.error(
    `These paths the docs cite are not in the tree:\n  ${missing.join("\n  ")}`,
  );
  process.exit(1);
}
console.log(`docs: every path cited in ${docs.join(", ")} exists`);
