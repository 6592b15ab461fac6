// How fast the desktop application shows its landing screen and how much
// memory it holds, against the floor: a minimal WebKitGTK window
// (bench/minimal_window.c) on the same display. The two programs run in turns
// on one Xvfb display, so load from other work on the machine falls on both
// alike; medians, not means, because that load comes in bursts.
//   node bench/desktop_start.mjs [--runs N] [--cold] [--floor build/bench/minimal_window]
//                                [--app [LABEL=]PATH[,NAME=VALUE]...]...
// Several --app options compare builds or settings (environment variables
// given after the path) in one run, each against the floor;
// the default is --app build/app/tavrel.
// First paint: from just before the program is started to the frame after
// the one that drew the page's mark (the application's logo, the floor's one
// line), as reported by the page itself; see window_shell_gtk.cpp. Memory:
// the PSS (and RSS) of the program and every process under it (web,
// network, sandbox helpers) 5 s after start.
// Warm runs (the default) give each program one profile (cache, data and
// config folders) that a first, uncounted run fills; --cold gives every run a
// fresh one, as on a user's very first start.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const options = { runs: 7, cold: false, apps: [], floor: 'build/bench/minimal_window' };
for (let args = process.argv.slice(2); args.length; ) {
  const flag = args.shift();
  if (flag === '--runs') options.runs = Number(args.shift());
  else if (flag === '--cold') options.cold = true;
  else if (flag === '--app') options.apps.push(args.shift());
  else if (flag === '--floor') options.floor = args.shift();
  else throw new Error(`unknown option ${flag}`);
}
if (!options.apps.length) options.apps.push('build/app/tavrel');

function appProgram(option, index) {
  const [labelled, ...settings] = option.split(',');
  const [label, path] = labelled.includes('=') ? labelled.split('=') : [options.apps.length > 1 ? `app${index + 1}` : 'tavrel', labelled];
  const env = Object.fromEntries(settings.map((s) => [s.slice(0, s.indexOf('=')), s.slice(s.indexOf('=') + 1)]));
  return { name: label, binary: resolve(path), env: { TAVREL_FIRST_PAINT_PROBE: '1', ...env } };
}

const SETTLE_MS = 5000;
const PAINT_TIMEOUT_MS = 60000;
const programs = [{ name: 'floor', binary: resolve(options.floor), env: {} }, ...options.apps.map(appProgram)];
for (const program of programs) if (!existsSync(program.binary)) throw new Error(`no ${program.binary}: build it first`);

const scratch = mkdtempSync(join(tmpdir(), 'tavrel-desktop-start-'));
const display = await startXvfb();
let running = null; // the program under measurement, for an interrupted bench to end
for (const signal of ['SIGINT', 'SIGTERM'])
  process.on(signal, () => {
    if (running) killTree(running);
    display.server.kill();
    rmSync(scratch, { recursive: true, force: true });
    process.exit(130);
  });

function freeDisplay() {
  for (let n = 90; n < 190; n++) if (!existsSync(`/tmp/.X${n}-lock`)) return `:${n}`;
  throw new Error('no free X display');
}

async function startXvfb() {
  const name = freeDisplay();
  const server = spawn('Xvfb', [name, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  for (let waited = 0; !existsSync(`/tmp/.X11-unix/X${name.slice(1)}`); waited += 50) {
    if (waited > 10000) throw new Error('Xvfb did not start');
    await sleep(50);
  }
  return { name, server };
}

let profileCount = 0;
function newProfile() {
  const home = join(scratch, `profile-${profileCount++}`);
  return { XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') };
}

function children() {
  const byParent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!byParent.has(parent)) byParent.set(parent, []);
      byParent.get(parent).push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return byParent;
}

function processTree(root) {
  const byParent = children();
  const tree = [];
  for (const queue = [root]; queue.length; ) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(byParent.get(pid) ?? []));
  }
  return tree;
}

function memoryKiB(pid, field) {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

async function runOnce(program, profile) {
  const started = performance.timeOrigin + performance.now();
  const child = spawn(program.binary, [], {
    cwd: scratch,
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DISPLAY: display.name, ...profile, ...program.env },
  });
  running = child.pid;
  let log = '';
  const exited = new Promise((done) => child.on('exit', done));
  const painted = new Promise((done, fail) => {
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const match = log.match(/^first-paint (\d+)(.*)$/m);
      if (match) done({ at: Number(match[1]) / 1000, marks: JSON.parse(match[2].trim() || '{}') });
    });
    exited.then((code) => fail(new Error(`${program.name} exited (${code}) before its first paint:\n${log}`)));
    setTimeout(() => fail(new Error(`${program.name} did not paint within ${PAINT_TIMEOUT_MS} ms:\n${log}`)), PAINT_TIMEOUT_MS).unref();
  });
  try {
    const { at, marks } = await painted;
    const paintMs = at - started;
    const phases = phasesOf(started, marks, at);
    await sleep(Math.max(0, started + SETTLE_MS - (performance.timeOrigin + performance.now())));
    const tree = processTree(child.pid);
    const total = (field) => tree.reduce((sum, pid) => sum + memoryKiB(pid, field), 0) / 1024;
    return { paintMs, pssMiB: total('Pss'), rssMiB: total('Rss'), processes: tree.length, phases };
  } finally {
    killTree(child.pid);
    await exited;
    running = null;
  }
}

function killTree(root) {
  for (const pid of processTree(root)) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
  }
}

// Where the time to first paint goes, from the marks the page sends (the
// floor's, only the first and the last): start-up until the page is
// requested, the page's response, parsing and running its first script,
// until the logo is in the document, its loading and decoding, the two
// frames, the message to the host.
const PHASES = [
  ['native+web process', 'navigation'],
  ['page response', 'response'],
  ['script run', 'parsed'],
  ['to logo mounted', 'mounted'],
  ['logo loaded', 'loaded'],
  ['logo decoded', 'decoded'],
  ['two frames', 'painted'],
];
function phasesOf(started, marks, reported) {
  if (!marks.painted) return null;
  const phases = {};
  let previous = started;
  for (const [label, mark] of PHASES) {
    const at = marks[mark] ?? previous;
    phases[label] = at - previous;
    previous = at;
  }
  phases['to host'] = reported - previous;
  return phases;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const loadBefore = loadavg();
const results = Object.fromEntries(programs.map((p) => [p.name, []]));
const width = Math.max(...programs.map((p) => p.name.length));
try {
  const warmProfiles = Object.fromEntries(programs.map((p) => [p.name, newProfile()]));
  if (!options.cold) for (const program of programs) await runOnce(program, warmProfiles[program.name]);
  for (let run = 0; run < options.runs; run++) {
    for (const program of programs) {
      const result = await runOnce(program, options.cold ? newProfile() : warmProfiles[program.name]);
      results[program.name].push(result);
      console.log(
        `run ${run + 1} ${program.name.padEnd(width)} first paint ${result.paintMs.toFixed(0).padStart(5)} ms` +
          `  PSS ${result.pssMiB.toFixed(1).padStart(6)} MiB (${result.processes} processes)`,
      );
    }
  }
} finally {
  display.server.kill();
  rmSync(scratch, { recursive: true, force: true });
}

const loadAfter = loadavg();
const range = (values, digits) => `${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}`;
console.log(`\n${options.runs} ${options.cold ? 'cold' : 'warm'} runs each, alternating; medians (min–max), ratio to the floor`);
for (const [label, key, unit, digits] of [
  ['first paint', 'paintMs', 'ms', 0],
  ['PSS at 5 s', 'pssMiB', 'MiB', 1],
  // PSS shares each library among all the processes on the machine that
  // map it, so it moves as other programs start and stop; RSS does not.
  ['RSS at 5 s', 'rssMiB', 'MiB', 1],
]) {
  console.log(label);
  const floor = median(results.floor.map((r) => r[key]));
  for (const program of programs) {
    const values = results[program.name].map((r) => r[key]);
    const ratio = program.name === 'floor' ? '' : `  ${(median(values) / floor).toFixed(2)}×`;
    console.log(`  ${program.name.padEnd(width)} ${median(values).toFixed(digits).padStart(7)} ${unit} (${range(values, digits)})${ratio}`);
  }
}
for (const program of programs) {
  const phases = results[program.name].map((r) => r.phases).filter(Boolean);
  if (!phases.length) continue;
  const parts = Object.keys(phases[0]).map((label) => `${label} ${median(phases.map((p) => p[label])).toFixed(0)}`);
  console.log(`${program.name} phases, median ms: ${parts.join(', ')}`);
}
const fmt = (load) => load.map((l) => l.toFixed(1)).join(' ');
console.log(`load average before: ${fmt(loadBefore)}  after: ${fmt(loadAfter)}  (2 cores)`);
