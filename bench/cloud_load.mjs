#!/usr/bin/env node
// Load on tavrel-cloud as interviews put it there, request for request
// what the interface sends: per session each candidate's page rewriting the
// whole `candidates` array every second from its own moment of the second
// (a commit on the version of the record its listener last delivered,
// after a lost race on the listener's next record, and a rhythm started
// again from the end of that write; a read of the whole record before
// every attempt with --update read, as the interface did before), the
// owner's page appending to a candidate's history when a flagged process
// shows up the same way (every --flagged-every seconds per candidate), the
// native side's masked update every three seconds (live sessions, one
// candidate), and a listener per page. --candidates 3 makes video sessions of three candidates. Starts its
// own server on a loopback port with a fresh data folder, runs for a fixed
// time per session count and removes everything after. It measures and
// prints; it judges nothing.
//
//   ulimit -n 8192; node bench/cloud_load.mjs [--sessions 100,500] [--candidates 1]
//       [--update held|read] [--flagged-every 10] [--warmup 10] [--duration 30]
//       [--processes 300] [--server PATH] [--json FILE]
//
// Each session holds a listener connection per page and up to one write
// connection per writer, in this process and in the server alike, so both
// need about (2 × candidates + 2) × sessions + 100 open files; a run checks
// the limit before it starts.
import { closeSync, openSync, readFileSync, readSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { monitorEventLoopDelay, performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { CloudProcess, DOCUMENTS_PATH as DOCUMENTS, PROJECT_ID } from '../ui/testing/cloud-process.mjs';
import { ConnectionPool, openEventStream } from './loopback_http.mjs';

const DOCUMENT_ROOT = `projects/${PROJECT_ID}/databases/(default)/documents`;
const CANDIDATE_PERIOD_MS = 1000;
// How long a writer that lost a race waits for its listener's next record before reading.
const NEXT_RECORD_WAIT_MS = 1000;
const NATIVE_PERIOD_MS = 3000;
// After the window the load goes on until every write of the window is
// answered and has reached both listeners, so the last ones wait under the
// same load as the others; an overloaded server gets this long, and what is
// still missing then counts as never seen.
const DRAIN_LIMIT_MS = 30000;
const CLOCK_TICKS = 100; // USER_HZ, what /proc/PID/stat counts in on Linux

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values: args } = parseArgs({
  options: {
    sessions: { type: 'string', default: '100,500' },
    warmup: { type: 'string', default: '10' },
    duration: { type: 'string', default: '30' },
    processes: { type: 'string', default: '300' },
    candidates: { type: 'string', default: '1' },
    update: { type: 'string', default: 'held' },
    'flagged-every': { type: 'string', default: '10' },
    server: { type: 'string', default: process.env.TAVREL_CLOUD ?? join(repoRoot, 'build/server/tavrel-cloud') },
    json: { type: 'string' },
    help: { type: 'boolean' },
  },
});
if (args.help) {
  // The usage is the head of this file.
  const head = readFileSync(fileURLToPath(import.meta.url), 'utf8').split('\n').slice(1);
  console.log(head.slice(0, head.findIndex((l) => !l.startsWith('//'))).map((l) => l.slice(3)).join('\n'));
  process.exit(0);
}
const sessionCounts = args.sessions.split(',').map(Number);
const warmupMs = Number(args.warmup) * 1000;
const durationMs = Number(args.duration) * 1000;
const processCount = Number(args.processes);
const candidatesPerSession = Number(args.candidates);
const update = args.update;
const flaggedEveryMs = Number(args['flagged-every']) * 1000;
if (!(candidatesPerSession >= 1 && candidatesPerSession <= 3) || !['held', 'read'].includes(update) || !(flaggedEveryMs >= 0))
  throw new Error('--candidates takes 1 to 3, --update held or read, --flagged-every seconds (0: never)');
if (sessionCounts.some((n) => !(n >= 1 && n <= 5000)) || !(durationMs > 0) || !(warmupMs >= 0))
  throw new Error('--sessions takes counts from 1 to 5000; --warmup and --duration take seconds');

// ---------------------------------------------------------------- test data

/** mulberry32: deterministic data for a given seed, so runs compare. */
function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const pick = (random, items) => items[Math.floor(random() * items.length)];

const BUNDLES = [
  'Google Chrome', 'Visual Studio Code', 'Slack', 'Microsoft Teams', 'zoom.us', 'Discord', 'Spotify', 'Notion',
  'Figma', 'Postman', 'Obsidian', 'Docker Desktop', '1Password 7', 'Microsoft Edge',
];
const DAEMONS = [
  '/System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer -daemon',
  '/System/Library/Frameworks/CoreServices.framework/Frameworks/Metadata.framework/Versions/A/Support/mds_stores',
  '/usr/libexec/trustd --agent',
  '/usr/sbin/cfprefsd agent',
  '/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder',
  '/usr/libexec/opendirectoryd',
  '/System/Library/PrivateFrameworks/CloudKitDaemon.framework/Support/cloudd',
  '/usr/bin/mdworker_shared -s mdworker -c MDSImporterWorker -m com.apple.mdworker.shared',
  '/opt/homebrew/Cellar/node/21.6.1/bin/node /Users/dev/work/api/node_modules/.bin/vite --port 5173',
  '/Library/Apple/System/Library/CoreServices/XProtect.app/Contents/MacOS/XProtect',
];

// A command line of 80 to 150 characters: bundle helpers with their
// Chromium-style arguments, or system daemons with a few options.
function processName(random) {
  let name;
  if (random() < 0.8) {
    const app = pick(random, BUNDLES);
    const helper = `${app} Helper${pick(random, ['', ' (Renderer)', ' (GPU)', ' (Plugin)'])}`;
    const type = pick(random, ['renderer', 'gpu-process', 'utility']);
    const trial = Math.floor(random() * 1e9).toString(16);
    name =
      `/Applications/${app}.app/Contents/Frameworks/${helper}.app/Contents/MacOS/${helper} --type=${type}` +
      ` --lang=en-US --field-trial-handle=1718379636,r,${trial} --seatbelt-client=${Math.floor(random() * 400)}`;
  } else {
    name = `${pick(random, DAEMONS)} --session=${Math.floor(random() * 1e6)}`;
    while (name.length < 80) name += ` --flag-${Math.floor(random() * 100)}`;
  }
  return name.slice(0, 80 + Math.floor(random() * 71));
}

// One process as the documents hold it, serialized once: the lists are
// mostly the same from one second to the next, and so is their JSON.
function processJson(pid, name) {
  return `{"mapValue":{"fields":{"pid":{"stringValue":"${pid}"},"name":{"stringValue":${JSON.stringify(name)}}}}}`;
}

const COMMA = Buffer.from(',');

// A machine's process list that changes a little every time it is read. Its
// entries are kept encoded, so a body is one copy of them rather than a
// string built, flattened and encoded again every time: the driver takes
// less CPU and its event loop stalls less (bench/RESULTS.md), stalls that
// would otherwise count as the server's latency.
class ProcessList {
  constructor(random, count) {
    this.random = random;
    this.entries = Array.from({ length: count }, () => this.#fresh());
  }
  #fresh() {
    const pid = 300 + Math.floor(this.random() * 90000);
    return Buffer.from(processJson(pid, processName(this.random)));
  }
  /** The list's JSON as pieces, for one Buffer.concat with what surrounds it. */
  nextParts() {
    for (let i = 0; i < 3; i++) this.entries[Math.floor(this.random() * this.entries.length)] = this.#fresh();
    return this.entries.flatMap((entry, i) => (i ? [COMMA, entry] : [entry]));
  }
}

function sessionId(random) {
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  let id = '';
  for (let i = 0; i < 12; i++) id += letters[Math.floor(random() * letters.length)];
  return id;
}

// The wire form the native side sends; the server answers in its own.
const rfc3339 = (ms) => new Date(ms).toISOString().replace('Z', '+00:00');

// -------------------------------------------------------------- the server

function readLimits() {
  const line = readFileSync('/proc/self/limits', 'utf8')
    .split('\n')
    .find((l) => l.startsWith('Max open files'));
  const soft = line?.split(/\s{2,}/)[1];
  return soft === 'unlimited' ? Infinity : Number(soft);
}

function procStat(pid) {
  // Fields after the command name, which may hold spaces, closed by ")".
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const rest = text.slice(text.lastIndexOf(')') + 2).split(' ');
  return { cpuTicks: Number(rest[11]) + Number(rest[12]) };
}

function procStatus(pid) {
  const text = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(text.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
  return { rssKb: kb('VmRSS'), hwmKb: kb('VmHWM'), threads: Number(text.match(/^Threads:\s+(\d+)/m)?.[1] ?? 0) };
}

function machineBusy() {
  const [, ...ticks] = readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).map(Number);
  const idle = ticks[3] + ticks[4];
  return { total: ticks.reduce((a, b) => a + b, 0), idle };
}

// Ctrl-C ends the run early, through its cleanup, rather than the process.
const interruption = new AbortController();

async function sleep(ms) {
  interruption.signal.throwIfAborted();
  await new Promise((resolvePromise, reject) => {
    const abort = () => {
      clearTimeout(timer);
      reject(interruption.signal.reason);
    };
    const timer = setTimeout(() => {
      interruption.signal.removeEventListener('abort', abort);
      resolvePromise();
    }, Math.max(0, ms));
    interruption.signal.addEventListener('abort', abort, { once: true });
  });
}

// ---------------------------------------------------------------- requests

async function inBatches(items, width, fn) {
  for (let i = 0; i < items.length; i += width) await Promise.all(items.slice(i, i + width).map(fn));
}

const SNAPSHOT = Buffer.from('event: snapshot');
const ERROR = Buffer.from('event: error');
const LAST_SEEN = Buffer.from('"candidateLastSeen":{"timestampValue":"');
const LAST_UPDATE = Buffer.from('"lastUpdate":{"timestampValue":"');
const UPDATE_TIME = Buffer.from('"updateTime":"');

function timestampAfter(buffer, marker, from = 0) {
  const at = buffer.indexOf(marker, from);
  if (at < 0) return null;
  const start = at + marker.length;
  const end = buffer.indexOf(0x22, start);
  return Date.parse(buffer.toString('latin1', start, end));
}

// The document's version: its updateTime comes after its fields, and only
// readTime follows it.
function updateTimeOf(buffer) {
  const at = buffer.lastIndexOf(UPDATE_TIME);
  if (at < 0) return null;
  const start = at + UPDATE_TIME.length;
  return buffer.toString('latin1', start, buffer.indexOf(0x22, start));
}

// A listener connection, the owner's (role 0) or a candidate's (role 1…);
// reads only what dates the snapshot: the native side's last-seen time,
// each candidate entry's own update time, found after the entry's e-mail
// address so the record's lastUpdate is never taken for it, and the
// record's version, which the page's next rewrite starts from. The first
// snapshots are also parsed whole to check that reading.
class Listener {
  constructor(run, session, role, token) {
    this.run = run;
    this.session = session;
    this.role = role;
    this.token = token;
    this.events = 0;
    this.errors = 0;
    this.closed = false;
  }

  async open() {
    const body = JSON.stringify({ documents: [`${DOCUMENT_ROOT}/sessionJoins/${this.session.id}`] });
    const first = new Promise((resolvePromise) => (this.firstEvent = resolvePromise));
    try {
      this.stream = await openEventStream(
        this.run.port,
        `${DOCUMENTS}:listen`,
        { authorization: `Bearer ${this.token}` },
        body,
        {
          onEvent: (event) => this.#event(event, performance.now()),
          onClose: () => {
            if (!this.run.stopping) this.run.listenerDrops++;
            this.closed = true;
          },
        },
      );
    } catch (error) {
      if (!this.run.stopping) this.run.listenerDrops++;
      throw error;
    }
    await first;
  }

  #event(event, now) {
    if (event.subarray(0, ERROR.length).equals(ERROR)) {
      this.errors++;
      return;
    }
    if (!event.subarray(0, SNAPSHOT.length).equals(SNAPSHOT)) return; // keep-alive comments
    this.events++;
    this.run.eventBytes += event.length;
    const session = this.session;
    const state = session.stateOf(event);
    session.hear(this.role, state);
    const native = timestampAfter(event, LAST_SEEN);
    const stamps = state.entries.map((entry) => entry?.stamp ?? null);
    if (this.run.checksLeft > 0 && (native !== null || stamps[0] !== null)) this.#check(event, native, stamps[0]);
    stamps.forEach((stamp, i) => stamp !== null && session.delivered(session.candidates[i].writes, this.role, stamp, now));
    if (native !== null) session.delivered(session.nativeWrites, this.role, native, now);
    if (this.firstEvent) {
      this.firstEvent();
      this.firstEvent = null;
    }
  }

  #check(event, native, candidate) {
    this.run.checksLeft--;
    const text = event.toString('utf8');
    const data = JSON.parse(text.slice(text.indexOf('data: ') + 6));
    const fields = data.documents[0]?.fields ?? {};
    const uid = this.session.candidates[0].uid;
    const entry = fields.candidates?.arrayValue?.values?.find((v) => v.mapValue?.fields?.userId?.stringValue === uid)?.mapValue?.fields;
    const wantCandidate = entry?.lastUpdate ? Date.parse(entry.lastUpdate.timestampValue) : null;
    const wantNative = fields.candidateLastSeen ? Date.parse(fields.candidateLastSeen.timestampValue) : null;
    if (wantCandidate !== candidate || wantNative !== native || data.documents[0]?.updateTime !== updateTimeOf(event))
      this.run.checkMismatches++;
  }

  close() {
    this.stream?.close();
  }
}

// ------------------------------------------------------------ one session

const TOOL = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const json = (value) => JSON.stringify(value);
// A refusal's reason without the times it quotes, so equal reasons count together.
const reasonOf = (answer) => `${answer.status} ${answer.text?.replace(/\d{4}-\d\d-\d\dT[\d:.]+Z/g, '…').slice(0, 160)}`;
const isConflict = (answer) => answer.status === 409 || (answer.status === 400 && answer.text?.includes('FAILED_PRECONDITION'));

const DETECTED_AT = Buffer.from('"detectedAt"');

// A candidate of a session: its machine's lists by the time of the write
// that sent them, and its history entries, kept as encoded pieces. Which
// of them a record holds is told by the entry's lastUpdate and the length
// of its history, so the driver can write an entry back exactly as a page
// would from the record it holds, without parsing the record.
class Candidate {
  constructor(session, index, random) {
    this.index = index;
    this.uid = `cand${String(session.index).padStart(4, '0')}${'abc'[index]}`;
    this.email = `${this.uid}@example.test`;
    this.emailMarker = Buffer.from(`"stringValue":"${this.email}"`);
    this.processes = new ProcessList(random, processCount);
    this.lists = new Map(); // entry lastUpdate (ms) → [its time as text, its list's pieces]
    this.history = []; // encoded suspicious-history entries, in the order they were recorded
    this.writes = []; // sent and not yet seen by every listener
    this.busy = false;
    this.nextPlant = Infinity;
  }

  keepList(stampText, parts) {
    this.lists.set(Date.parse(stampText), [stampText, parts]);
    // Records older than a few seconds are no longer anybody's latest.
    if (this.lists.size > 16) this.lists.delete(this.lists.keys().next().value);
  }

  /** The entry as a record holds it: the list written at `stamp`, the first `length` history entries. */
  entryParts({ stamp, length }) {
    const [stampText, listParts] = this.lists.get(stamp) ?? [...this.lists.values()].at(-1);
    const history = this.history.slice(0, length).flatMap((entry, i) => (i ? [COMMA, entry] : [entry]));
    return [
      Buffer.from(
        `{"mapValue":{"fields":{"userId":{"stringValue":"${this.uid}"},"email":{"stringValue":"${this.email}"},` +
          `"joined":{"booleanValue":true},"lastUpdate":{"timestampValue":"${stampText}"},"processes":{"arrayValue":{"values":[`,
      ),
      ...listParts,
      Buffer.from(']}},"suspiciousProcessHistory":{"arrayValue":{"values":['),
      ...history,
      Buffer.from(']}}}}}'),
    ];
  }
}

class Session {
  constructor(run, index, random) {
    this.run = run;
    this.index = index;
    this.id = sessionId(random);
    this.ownerUid = `owner${String(index).padStart(4, '0')}`;
    this.name = `${DOCUMENT_ROOT}/sessionJoins/${this.id}`;
    this.path = `${DOCUMENTS}/sessionJoins/${this.id}`;
    this.candidates = Array.from({ length: candidatesPerSession }, (_, i) => new Candidate(this, i, random));
    this.nativeProcesses = new ProcessList(random, processCount);
    this.nativeWrites = [];
    this.nativeBusy = false;
    this.heard = new Array(1 + candidatesPerSession).fill(null); // the record's state each listener last got
    this.waiting = Array.from({ length: 1 + candidatesPerSession }, () => new Set()); // writers waiting for a listener's next record
    // A page's uploader starts when its candidate opens the monitor: at an
    // unrelated moment of the second.
    for (const c of this.candidates) c.phase = random() * CANDIDATE_PERIOD_MS;
    this.timers = new Set();
  }

  /**
   * What a page needs of a record (an event or a read's answer) to rewrite
   * it: its version, and per candidate the time its entry was written and
   * the length of its history (the history sits inside the entry, before
   * the next entry's e-mail address).
   */
  stateOf(buffer) {
    const at = this.candidates.map((c) => buffer.indexOf(c.emailMarker));
    const entries = this.candidates.map((c, i) => {
      if (at[i] < 0) return null;
      const end = Math.min(buffer.length, ...at.filter((other) => other > at[i]));
      let length = 0;
      for (let k = buffer.indexOf(DETECTED_AT, at[i]); k >= 0 && k < end; k = buffer.indexOf(DETECTED_AT, k + 1)) length++;
      return { stamp: timestampAfter(buffer, LAST_UPDATE, at[i]), length };
    });
    return { version: updateTimeOf(buffer), entries };
  }

  hear(role, state) {
    this.heard[role] = state;
    for (const resolve of [...this.waiting[role]]) resolve(state);
  }

  // As the page's HeardRecord: a record heard since `tried` at once,
  // otherwise the listener's next one, or null when none comes within the
  // wait (the writer then reads).
  #nextHeard(role, tried) {
    const latest = this.heard[role];
    if (latest !== null && latest !== tried) return Promise.resolve(latest);
    return new Promise((resolvePromise) => {
      const resolve = (state) => {
        clearTimeout(timer);
        this.waiting[role].delete(resolve);
        resolvePromise(state);
      };
      const timer = setTimeout(() => resolve(null), NEXT_RECORD_WAIT_MS);
      this.waiting[role].add(resolve);
    });
  }

  get roles() {
    return 1 + this.candidates.length;
  }

  async create(pool, token) {
    const now = rfc3339(Date.now());
    for (const c of this.candidates) c.keepList(now, []);
    const body = JSON.stringify({
      fields: {
        userId: { stringValue: this.ownerUid },
        status: { stringValue: 'waiting' },
        name: { stringValue: `Backend interview ${this.index}` },
        sessionType: { stringValue: candidatesPerSession > 1 ? 'video' : 'monitoring' },
        password: { stringValue: 'a1b2c3' },
        createdAt: { timestampValue: now },
        lastUpdate: { timestampValue: now },
        candidates: {
          arrayValue: {
            values: this.candidates.map((c) => ({
              mapValue: {
                fields: {
                  userId: { stringValue: c.uid },
                  email: { stringValue: c.email },
                  joined: { booleanValue: true },
                  lastUpdate: { timestampValue: now },
                  processes: { arrayValue: { values: [] } },
                  suspiciousProcessHistory: { arrayValue: { values: [] } },
                },
              },
            })),
          },
        },
      },
    });
    const answer = await pool.request('POST', `${DOCUMENTS}/sessionJoins?documentId=${this.id}`,
      { authorization: `Bearer ${token}` }, body);
    if (answer.status !== 200) throw new Error(`creating session ${this.id}: ${answer.status} ${answer.text}`);
  }

  // Fixed schedules, so a slow answer shows as lateness rather than as a
  // quietly lower rate.
  start(origin) {
    const n = this.run.sessions.length;
    const k = this.candidates.length;
    // Each candidate's page keeps the rhythm of its own start, until one of
    // its writes loses a race: then it starts again from that write's end.
    for (const c of this.candidates) {
      const first = origin + c.phase;
      if (flaggedEveryMs > 0) c.nextPlant = first + ((this.index * k + c.index) * flaggedEveryMs) / (n * k);
      c.rhythm = this.#every(first, CANDIDATE_PERIOD_MS, (at) => this.#candidateWrite(c, at));
    }
    // The native uplink runs on the live monitor only.
    if (k === 1) this.#every(origin + (this.index * NATIVE_PERIOD_MS) / n, NATIVE_PERIOD_MS, (at) => this.#nativeWrite(at));
  }

  stop() {
    for (const t of this.timers) clearTimeout(t);
    this.timers.clear();
  }

  /** Calls `fn` every `period` from `first`; `restart()` starts the rhythm again a period from now. */
  #every(first, period, fn) {
    let next = first;
    let timer = null;
    const tick = () => {
      const at = next;
      if (at >= this.run.stopAt) return;
      timer = setTimeout(() => {
        this.timers.delete(timer);
        next = at + period;
        fn(at);
        tick();
      }, Math.max(0, at - performance.now()));
      this.timers.add(timer);
    };
    tick();
    return {
      restart: () => {
        clearTimeout(timer);
        this.timers.delete(timer);
        next = performance.now() + period;
        tick();
      },
    };
  }

  // The body of a transaction's commit: the whole `candidates` array
  // rewritten, with more fields, on the version the writer read.
  #commitBody({ version, entries }, extraFields, extraPaths) {
    const parts = [
      Buffer.from(`{"writes":[{"update":{"name":"${this.name}","fields":{${extraFields}"candidates":{"arrayValue":{"values":[`),
    ];
    this.candidates.forEach((c, i) => parts.push(...(i ? [COMMA] : []), ...c.entryParts(entries[i])));
    const paths = ['candidates', ...extraPaths].map(json).join(',');
    parts.push(Buffer.from(`]}}}},"updateMask":{"fieldPaths":[${paths}]},"currentDocument":{"updateTime":"${version}"}}]}`));
    return Buffer.concat(parts);
  }

  // A rewrite as the monitor engine makes it: it starts from the record its
  // listener last delivered (or, the way the interface did it before, from
  // a read of the whole record), commits on that version and, when it lost
  // a race, tries again on the listener's next record (a read only when the
  // listener stays silent), five attempts in all.
  async #transaction(role, token, build) {
    const headers = { authorization: `Bearer ${token}` };
    let state = update === 'held' ? this.heard[role] : null;
    let reads = 0;
    for (let attempt = 1; ; attempt++) {
      if (state === null) {
        reads++;
        const read = await this.run.pool.request('POST', `${DOCUMENTS}:batchGet`, headers, `{"documents":["${this.name}"]}`, {
          keep: true,
        });
        if (read.status !== 200) return { answer: read, reads, attempts: attempt };
        state = this.stateOf(read.body);
      }
      const answer = await this.run.pool.request('POST', `${DOCUMENTS}:commit`, headers, build(state));
      if (answer.status === 200 || attempt >= 5 || !isConflict(answer)) return { answer, reads, attempts: attempt };
      this.run.conflicts++;
      state = update === 'held' ? await this.#nextHeard(role, state) : null;
    }
  }

  async #candidateWrite(c, scheduled) {
    const stats = this.run.statsFor('candidate', scheduled);
    if (c.busy) {
      // The previous write is still unanswered; the app would coalesce.
      if (stats) stats.skipped++;
      return;
    }
    c.busy = true;
    const wall = Date.now();
    const ts = rfc3339(wall);
    let listParts = c.processes.nextParts();
    let planted = null;
    if (scheduled >= c.nextPlant) {
      // A flagged tool starts on the machine: the owner's page records it.
      c.nextPlant += flaggedEveryMs;
      planted = { pid: String(100000 + Math.floor(Math.random() * 800000)) };
      listParts = [...listParts, COMMA, Buffer.from(processJson(planted.pid, TOOL))];
    }
    c.keepList(ts, listParts);
    const record = this.#pending(c.writes, stats, scheduled, Date.parse(ts));
    record.planted = planted;
    record.candidate = c;
    const { answer, reads, attempts } = await this.#transaction(1 + c.index, this.run.tokens.get(c.uid), (state) => {
      const entries = state.entries.map((entry, i) => (i === c.index ? { stamp: Date.parse(ts), length: entry.length } : entry));
      const body = this.#commitBody({ ...state, entries }, `"lastUpdate":{"timestampValue":"${ts}"},`, ['lastUpdate']);
      if (stats) stats.bytes += body.length;
      return body;
    });
    if (stats) stats.reads += reads;
    if (answer.status === 200 && attempts > 1 && !this.run.stopping) c.rhythm.restart();
    this.#answered('candidate', stats, c.writes, record, scheduled, CANDIDATE_PERIOD_MS, answer);
    c.busy = false;
  }

  // The owner's history pass: the first snapshot showing a new flagged
  // process makes the owner's page append it to the candidate's history.
  async #recordHistory(c, pid) {
    const ts = rfc3339(Date.now());
    c.history.push(
      Buffer.from(
        `{"mapValue":{"fields":{"pid":{"stringValue":"${pid}"},"name":{"stringValue":"${TOOL}"},` +
          `"detectedAt":{"timestampValue":"${ts}"},"sessionId":{"stringValue":"${this.id}"},` +
          `"candidateId":{"stringValue":"${c.uid}"}}}}`,
      ),
    );
    const stats = this.run.statsFor('history', performance.now());
    const sent = performance.now();
    if (stats) stats.sent++;
    const extra =
      `"hasSuspiciousActivity":{"booleanValue":true},"lastSuspiciousActivity":{"timestampValue":"${ts}"},` +
      `"lastUpdate":{"timestampValue":"${ts}"},`;
    const { answer, reads } = await this.#transaction(0, this.run.tokens.get(this.ownerUid), (state) => {
      // Everything recorded so far: a pass that overlapped this one may have appended more.
      const entries = state.entries.map((entry, i) => (i === c.index ? { ...entry, length: c.history.length } : entry));
      const body = this.#commitBody({ ...state, entries }, extra, ['hasSuspiciousActivity', 'lastSuspiciousActivity', 'lastUpdate']);
      if (stats) stats.bytes += body.length;
      return body;
    });
    if (!stats) return;
    stats.reads += reads;
    if (answer.status !== 200) {
      stats.failed++;
      const why = reasonOf(answer);
      stats.failures.set(why, (stats.failures.get(why) ?? 0) + 1);
      return;
    }
    stats.acked++;
    stats.ack.push(performance.now() - sent);
  }

  async #nativeWrite(scheduled) {
    const stats = this.run.statsFor('native', scheduled);
    if (this.nativeBusy) {
      if (stats) stats.skipped++;
      return;
    }
    this.nativeBusy = true;
    const ts = rfc3339(Date.now());
    const body = Buffer.concat([
      Buffer.from('{"fields":{"candidateProcesses":{"arrayValue":{"values":['),
      ...this.nativeProcesses.nextParts(),
      Buffer.from(`]}},"lastUpdate":{"timestampValue":"${ts}"},"candidateLastSeen":{"timestampValue":"${ts}"}}}`),
    ]);
    const record = this.#pending(this.nativeWrites, stats, scheduled, Date.parse(ts));
    if (stats) stats.bytes += body.length;
    const answer = await this.run.pool.request(
      'PATCH',
      `${this.path}?updateMask.fieldPaths=candidateProcesses&updateMask.fieldPaths=lastUpdate` +
        '&updateMask.fieldPaths=candidateLastSeen',
      {},
      body,
    );
    this.#answered('native', stats, this.nativeWrites, record, scheduled, NATIVE_PERIOD_MS, answer);
    this.nativeBusy = false;
  }

  #pending(pending, stats, scheduled, stamp) {
    const record = { stamp, sent: performance.now(), seen: new Array(this.roles).fill(false), stats, acked: false, failed: false };
    pending.push(record);
    if (stats) {
      stats.sent++;
      stats.sendLag.push(record.sent - scheduled);
    }
    return record;
  }

  #answered(kind, stats, pending, record, scheduled, period, answer) {
    const done = performance.now();
    if (done >= this.run.windowStart && done < this.run.windowEnd) this.run.answeredInWindow[kind]++;
    if (answer.status !== 200) {
      record.failed = true;
      pending.splice(pending.indexOf(record), 1);
      if (stats) {
        stats.failed++;
        const why = reasonOf(answer);
        stats.failures.set(why, (stats.failures.get(why) ?? 0) + 1);
      }
      return;
    }
    record.acked = true;
    if (stats) {
      stats.acked++;
      stats.ack.push(done - record.sent);
      if (done - scheduled > period) stats.late++;
    }
  }

  // A snapshot holds a write once it shows that write's time or a later one
  // of the same writer (a slow listener may get only the latest state).
  delivered(pending, role, stamp, now) {
    for (const record of pending) {
      if (record.stamp > stamp) break;
      if (record.seen[role]) continue;
      record.seen[role] = true;
      record.stats?.latency.push(now - record.sent);
      if (role === 0 && record.planted && !this.run.stopping) void this.#recordHistory(record.candidate, record.planted.pid);
    }
    while (pending.length && pending[0].seen.every(Boolean)) pending.shift();
  }
}

// --------------------------------------------------------------- one run

function newStats() {
  return {
    sent: 0, acked: 0, failed: 0, late: 0, skipped: 0, unanswered: 0, reads: 0, bytes: 0,
    ack: [], latency: [], sendLag: [], failures: new Map(),
  };
}

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = Float64Array.from(values).sort();
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// The server logs "METHOD PATH STATUS N.Nms" per request, the time it spent
// handling it (store, access rules and the listeners' snapshots, which are
// made inside the write), without the network.
function serverLog(logFile, from, to) {
  const fd = openSync(logFile, 'r');
  const buffer = Buffer.alloc(to - from);
  readSync(fd, buffer, 0, buffer.length, from);
  closeSync(fd);
  const byMethod = new Map();
  for (const line of buffer.toString('utf8').split('\n')) {
    const m = line.match(/^info: \S+ (\w+) (\S+) (\d{3}) ([\d.]+)ms$/);
    if (!m) continue;
    const verb = m[2].match(/:(\w+)$/)?.[1];
    const key = `${m[1]} ${verb ? `:${verb}` : m[2].split('/').slice(-2, -1)[0]} ${m[3]}`;
    if (!byMethod.has(key)) byMethod.set(key, []);
    byMethod.get(key).push(Number(m[4]));
  }
  return byMethod;
}

async function runOnce(n, binary) {
  const limit = readLimits();
  const files = (2 * candidatesPerSession + 2) * n + 100;
  if (limit < files) throw new Error(`${n} sessions need about ${files} open files; raise the limit (ulimit -n 8192) first`);

  const run = {
    n,
    port: 0,
    sessions: [],
    tokens: new Map(),
    pool: null,
    stopping: false,
    stopAt: Infinity,
    windowStart: Infinity,
    windowEnd: Infinity,
    candidate: newStats(),
    native: newStats(),
    history: newStats(),
    conflicts: 0,
    answeredInWindow: { candidate: 0, native: 0 },
    listenerDrops: 0,
    eventBytes: 0,
    checksLeft: 50,
    checkMismatches: 0,
    statsFor(kind, scheduled) {
      return scheduled >= this.windowStart && scheduled < this.windowEnd ? this[kind] : null;
    },
  };
  const listeners = [];
  let server = null;
  let sampler = null;
  let result;
  try {
    server = new CloudProcess({ binary });
    await server.start();
    run.port = server.port;
    run.pool = new ConnectionPool(server.port);
    const pid = server.pid;
    const random = seededRandom(n);
    for (let i = 0; i < n; i++) {
      const session = new Session(run, i, random);
      run.sessions.push(session);
      run.tokens.set(session.ownerUid, server.token(session.ownerUid));
      for (const c of session.candidates) run.tokens.set(c.uid, server.token(c.uid));
    }
    const setupStart = performance.now();
    await inBatches(run.sessions, 32, (s) => s.create(run.pool, run.tokens.get(s.ownerUid)));
    for (const s of run.sessions) {
      listeners.push(new Listener(run, s, 0, run.tokens.get(s.ownerUid)));
      for (const c of s.candidates) listeners.push(new Listener(run, s, 1 + c.index, run.tokens.get(c.uid)));
    }
    await inBatches(listeners, 32, (l) => l.open());
    const setupMs = performance.now() - setupStart;

    let peakRssKb = 0;
    sampler = setInterval(() => {
      try {
        peakRssKb = Math.max(peakRssKb, procStatus(pid).rssKb);
      } catch {
        // the server is gone; the run reports it
      }
    }, 250);

    const origin = performance.now() + 200;
    run.windowStart = origin + warmupMs;
    run.windowEnd = run.windowStart + durationMs;
    const loopDelay = monitorEventLoopDelay({ resolution: 10 });
    for (const s of run.sessions) s.start(origin);

    await sleep(run.windowStart - performance.now());
    const rssAtStart = procStatus(pid).rssKb;
    const cpu0 = procStat(pid).cpuTicks;
    const me0 = process.cpuUsage();
    const machine0 = machineBusy();
    const bytes0 = run.eventBytes;
    const log0 = statSync(server.logFile).size;
    const t0 = performance.now();
    loopDelay.enable();
    await sleep(run.windowEnd - performance.now());
    const wall = performance.now() - t0;
    loopDelay.disable();
    const cpu1 = procStat(pid).cpuTicks;
    const me1 = process.cpuUsage(me0);
    const machine1 = machineBusy();
    const bytes1 = run.eventBytes;
    const log1 = statSync(server.logFile).size;

    const windowOpen = (r) => r.stats && !r.failed && !r.seen.every(Boolean);
    const writeLists = (s) => [...s.candidates.map((c) => c.writes), s.nativeWrites];
    const unsettled = () => run.sessions.some((s) => writeLists(s).some((list) => list.some(windowOpen)));
    const drainStart = performance.now();
    while (unsettled() && performance.now() - drainStart < DRAIN_LIMIT_MS) await sleep(100);
    const drainSeconds = (performance.now() - drainStart) / 1000;
    run.stopAt = performance.now();
    for (const s of run.sessions) s.stop();
    const status = procStatus(pid);
    if (server.exit) throw new Error(`tavrel-cloud stopped during the run: ${JSON.stringify(server.exit)}`);

    // What never arrived counts as infinitely late, so it is in the percentiles.
    let undelivered = 0;
    for (const s of run.sessions)
      for (const list of writeLists(s))
        for (const r of list) {
          if (!windowOpen(r)) continue;
          if (!r.acked) r.stats.unanswered++;
          for (const seen of r.seen)
            if (!seen) {
              undelivered++;
              r.stats.latency.push(Infinity);
            }
        }

    const seconds = wall / 1000;
    const machineTicks = machine1.total - machine0.total;
    result = {
      sessions: n,
      setupSeconds: setupMs / 1000,
      windowSeconds: seconds,
      drainSeconds,
      answeredPerSecond: (run.answeredInWindow.candidate + run.answeredInWindow.native) / seconds,
      offeredWritesPerSecond:
        n * ((candidatesPerSession * 1000) / CANDIDATE_PERIOD_MS + (candidatesPerSession === 1 ? 1000 / NATIVE_PERIOD_MS : 0)),
      candidate: summarize(run.candidate, seconds),
      native: summarize(run.native, seconds),
      history: summarize(run.history, seconds),
      conflicts: run.conflicts,
      latency: latencySummary([...run.candidate.latency, ...run.native.latency]),
      undeliveredListenerUpdates: undelivered,
      listenerDrops: run.listenerDrops,
      listenerErrors: listeners.reduce((a, l) => a + l.errors, 0),
      extractionMismatches: run.checkMismatches,
      eventMBPerSecond: (bytes1 - bytes0) / 1e6 / seconds,
      serverCpuPercent: ((cpu1 - cpu0) / CLOCK_TICKS / seconds) * 100,
      serverRssStartMB: rssAtStart / 1024,
      serverRssPeakMB: Math.max(status.hwmKb, peakRssKb) / 1024,
      serverThreads: status.threads,
      driverCpuPercent: ((me1.user + me1.system) / 1e6 / seconds) * 100,
      driverLoopDelayP99Ms: loopDelay.percentile(99) / 1e6,
      driverLoopDelayMaxMs: loopDelay.max / 1e6,
      machineBusyPercent: (1 - (machine1.idle - machine0.idle) / machineTicks) * 100,
      cores: availableParallelism(),
      serverHandlers: [...serverLog(server.logFile, log0, log1)].map(([key, ms]) => ({
        request: key,
        perSecond: ms.length / seconds,
        p50Ms: percentile(ms, 50),
        p99Ms: percentile(ms, 99),
        busyPercent: (ms.reduce((a, b) => a + b, 0) / wall) * 100,
      })),
    };
  } finally {
    run.stopping = true;
    if (sampler) clearInterval(sampler);
    for (const s of run.sessions) s.stop();
    for (const l of listeners) l.close();
    run.pool?.destroy();
    await server?.dispose();
  }
  return result;
}

function summarize(stats, seconds) {
  const failures = Object.fromEntries(stats.failures);
  return {
    sent: stats.sent,
    acked: stats.acked,
    ackedPerSecond: stats.acked / seconds,
    failed: stats.failed,
    late: stats.late,
    skipped: stats.skipped,
    unanswered: stats.unanswered,
    reads: stats.reads,
    sendMBPerSecond: stats.bytes / 1e6 / seconds,
    ackP50Ms: percentile(stats.ack, 50),
    ackP99Ms: percentile(stats.ack, 99),
    sendLagP99Ms: percentile(stats.sendLag, 99),
    latency: latencySummary(stats.latency),
    ...(stats.failed ? { failures } : {}),
  };
}

function latencySummary(values) {
  return { samples: values.length, p50Ms: percentile(values, 50), p99Ms: percentile(values, 99), maxMs: percentile(values, 100) };
}

// ------------------------------------------------------------------ report

const f = (x, digits = 1) => (x === Infinity ? '∞' : Number.isFinite(x) ? x.toFixed(digits) : '–');

// Writes due in the window: answered in time, answered after the next one
// of the same writer was due, skipped because the previous one was still
// unanswered, never answered, or refused.
function outcome(r) {
  const sum = (key) => r.candidate[key] + r.native[key];
  const due = sum('sent') + sum('skipped');
  return {
    due,
    onTime: sum('acked') - sum('late'),
    late: sum('late') + sum('skipped') + sum('unanswered'),
    failed: sum('failed') + r.history.failed,
  };
}

function printRun(r) {
  const o = outcome(r);
  console.log(
    `\n== ${r.sessions} sessions: ${f(r.windowSeconds)} s measured after ${warmupMs / 1000} s of warm-up ` +
      `(setup ${f(r.setupSeconds)} s, drain ${f(r.drainSeconds)} s)`,
  );
  console.log(
    `writes: offered ${f(r.offeredWritesPerSecond, 0)}/s, answered ${f(r.answeredPerSecond)}/s; of ${o.due} due ` +
      `${o.onTime} in time, ${o.late} late, skipped or unanswered, ${o.failed} failed`,
  );
  for (const [name, s] of [['candidate', r.candidate], ['native', r.native], ['history', r.history]])
    console.log(
      `  ${name.padEnd(9)} sent ${s.sent} (${f(s.sendMBPerSecond)} MB/s, ${s.reads} reads) acked ${s.acked} late ${s.late} ` +
        `skipped ${s.skipped} unanswered ${s.unanswered} failed ${s.failed}; ` +
        `answer p50 ${f(s.ackP50Ms)} p99 ${f(s.ackP99Ms)} ms; to listeners p50 ${f(s.latency.p50Ms)} ` +
        `p99 ${f(s.latency.p99Ms)} ms; timer lag p99 ${f(s.sendLagP99Ms)} ms` +
        (s.failures ? `\n    failures: ${JSON.stringify(s.failures)}` : ''),
    );
  console.log(
    `write to listener: p50 ${f(r.latency.p50Ms)} ms, p99 ${f(r.latency.p99Ms)} ms, max ${f(r.latency.maxMs)} ms ` +
      `(${r.latency.samples} deliveries expected, ${r.undeliveredListenerUpdates} never seen, ` +
      `${r.listenerDrops} streams dropped, ${r.listenerErrors} error events, ${r.extractionMismatches} read checks failed; ` +
      `${r.conflicts} lost races retried)`,
  );
  console.log(
    `server: CPU ${f(r.serverCpuPercent)} % of a core, RSS ${f(r.serverRssStartMB)} MB at window start, ` +
      `peak ${f(r.serverRssPeakMB)} MB, ${r.serverThreads} threads; snapshots out ${f(r.eventMBPerSecond)} MB/s`,
  );
  console.log(
    `driver: CPU ${f(r.driverCpuPercent)} % of a core, event-loop delay p99 ${f(r.driverLoopDelayP99Ms)} ms, max ${f(r.driverLoopDelayMaxMs)} ms; ` +
      `machine busy ${f(r.machineBusyPercent)} % of ${r.cores} cores, other programs ` +
      `${f(r.machineBusyPercent * r.cores - r.serverCpuPercent - r.driverCpuPercent)} % of a core`,
  );
  const others = r.machineBusyPercent * r.cores - r.serverCpuPercent - r.driverCpuPercent;
  if (others > 20) console.log(`  (other programs used ${f(others)} % of a core: these figures are disturbed)`);
  console.log('server time per request (read to answered, waiting for the handler thread included; from its log):');
  for (const h of r.serverHandlers.sort((a, b) => b.busyPercent - a.busyPercent))
    console.log(
      `  ${h.request.padEnd(28)} ${f(h.perSecond).padStart(7)}/s  p50 ${f(h.p50Ms, 2)} ms  p99 ${f(h.p99Ms, 2)} ms  ` +
        `${f(h.busyPercent)} % of the window`,
    );
}

function printTable(results) {
  console.log(
    '\n| sessions | writes/s answered (offered) | in time / late / failed | write→listener p50 / p99 ' +
      '| server CPU | server RSS peak | driver CPU |',
  );
  console.log('|---|---|---|---|---|---|---|');
  for (const r of results) {
    const o = outcome(r);
    console.log(
      `| ${r.sessions} | ${f(r.answeredPerSecond)} (${f(r.offeredWritesPerSecond, 0)}) | ` +
        `${o.onTime} / ${o.late} / ${o.failed} | ${f(r.latency.p50Ms)} / ${f(r.latency.p99Ms)} ms | ` +
        `${f(r.serverCpuPercent)} % | ${f(r.serverRssPeakMB)} MB | ${f(r.driverCpuPercent)} % |`,
    );
  }
  console.log('CPU in % of one core; the machine has ' + availableParallelism() + '.');
}

for (const signal of ['SIGINT', 'SIGTERM'])
  process.on(signal, () => {
    // The run's finally block stops the server and removes its folder; a
    // second signal ends at once, and the server goes with this process.
    if (interruption.signal.aborted) process.exit(130);
    console.error(`\n${signal}: stopping`);
    interruption.abort(new Error(`stopped by ${signal}`));
    process.exitCode = 130;
  });

const results = [];
console.log(
  `tavrel-cloud load: ${args.server}\n${candidatesPerSession} candidate(s) per session, rewrites from the ` +
    `${update === 'held' ? "listener's record" : 'record read afresh'}, ${processCount} processes per list, ` +
    `${warmupMs / 1000} s warm-up, ${durationMs / 1000} s measured per session count`,
);
for (const n of sessionCounts) {
  let r;
  try {
    r = await runOnce(n, args.server);
  } catch (error) {
    if (!interruption.signal.aborted) throw error;
    break;
  }
  printRun(r);
  results.push(r);
}
printTable(results);
if (args.json) writeFileSync(args.json, JSON.stringify(results, null, 2));
