#!/usr/bin/env node
// From a process appearing on the candidate's machine to its flagged row
// on the interviewer's screen, end to end: the candidate's monitor lists
// the machine every second and writes its entry, the real tavrel-cloud
// pushes the record to the interviewer's listener, whose monitor draws the
// row. The machine's list is filled up to 300 processes first.
//
//   flock /tmp/tavrel-443.lock node bench/session_latency.mjs [trials]
//
// The programs are this checkout's build/ unless TAVREL_DEVHOST and
// TAVREL_CLOUD name others; the cloud's certificate is the machine's local
// one (scripts/local-certs.sh) unless TAVREL_TLS_DIR names another, and
// without either the native uplink cannot reach the cloud (the uploader,
// which this measures, goes through the browser). It binds
// port 443 for the cloud, as the journeys do. It measures and prints; it
// judges nothing. Besides the whole, it splits each trial at what the two
// pages send and receive, as the browser timed them: waiting for the
// uploader's tick, the listing, the candidate's update up to its commit (a
// read of the record included, if any), the commit until the interviewer's
// page receives the snapshot, and drawing. The row counts as drawn at the
// first animation frame after it entered the page, stamped inside the
// page: the driver's own wait for it polls only every half second.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { homedir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
process.env.TAVREL_DEVHOST ??= join(repoRoot, 'build/app/tavrel-devhost');
process.env.TAVREL_CLOUD ??= join(repoRoot, 'build/server/tavrel-cloud');
// Where scripts/local-paths.sh keeps it.
const localTls = join(process.env.TAVREL_CLOUD_DATA ?? join(process.env.XDG_DATA_HOME ?? join(homedir(), '.local/share'), 'tavrel-cloud'), 'tls');
if (!process.env.TAVREL_TLS_DIR && existsSync(join(localTls, 'server.pem'))) process.env.TAVREL_TLS_DIR = localTls;
const { launchBrowser, plantProcess, startCloud, startDevhost } = await import('../ui/e2e/harness.mjs');
const { acceptMessageBoxes, createSession, invitationIn, signedInUser } = await import('../ui/e2e/journeys.mjs');

const trials = Number(process.argv[2] ?? 20);
const LIST_SIZE = 300;
const TOOL = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const children = [];

function plant(commandLine) {
  const child = plantProcess(commandLine);
  children.push(child);
  return child;
}

function processCount() {
  return execFileSync('ps', ['-axo', 'pid'], { encoding: 'utf8' }).trim().split('\n').length - 1;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

// The two pages' traffic, stamped in wall-clock milliseconds.
// Inside the interviewer's page: when the row of the watched pid entered
// the page (added, or a reused row's text changed), and the animation frame
// that drew it.
function watchRows() {
  window.__rowWatch = { pid: null, enteredAt: null, drawnAt: null };
  const holdsPid = (node) => {
    const pid = window.__rowWatch.pid;
    if (pid === null) return false;
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    if (!element) return false;
    if (element.matches('span.font-mono') && element.textContent === pid) return true;
    return [...element.querySelectorAll('span.font-mono')].some((span) => span.textContent === pid);
  };
  new MutationObserver((mutations) => {
    const watch = window.__rowWatch;
    if (watch.pid === null || watch.enteredAt !== null) return;
    const found = mutations.some((m) => (m.type === 'characterData' ? holdsPid(m.target) : [...m.addedNodes].some(holdsPid)));
    if (!found) return;
    watch.enteredAt = performance.timeOrigin + performance.now();
    requestAnimationFrame(() => {
      watch.drawnAt = performance.timeOrigin + performance.now();
      watch.done?.();
    });
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

async function tracePages(candidatePage, interviewerPage) {
  const lists = [];
  const sent = { read: [], commit: [] };
  const snapshots = [];
  candidatePage.on('requestfinished', (request) => {
    const { startTime, responseEnd } = request.timing();
    const url = request.url();
    if (url.endsWith('/__bridge') && request.postData()?.includes('list_processes'))
      lists.push({ start: startTime, end: startTime + responseEnd, body: request.response().then((r) => r?.text()).catch(() => null) });
    for (const kind of ['read', 'commit'])
      if (url.endsWith(kind === 'read' ? ':batchGet' : ':commit')) sent[kind].push({ start: startTime, end: startTime + responseEnd });
  });
  // The listener's stream never finishes; its data as the browser received
  // it, on the wall clock through the pair of clocks its request gave.
  const cdp = await interviewerPage.context().newCDPSession(interviewerPage);
  const listens = new Map();
  cdp.on('Network.requestWillBeSent', (e) => e.request.url.endsWith(':listen') && listens.set(e.requestId, e.wallTime - e.timestamp));
  cdp.on('Network.dataReceived', (e) => listens.has(e.requestId) && snapshots.push((e.timestamp + listens.get(e.requestId)) * 1000));
  await cdp.send('Network.enable');
  return {
    async split(started, pid, entered, shown) {
      // The native uplink lists the machine too, and sends no commit: the
      // uploader's listing is the one right before a commit.
      const after = lists.filter((entry) => entry.start >= started);
      let list = null;
      let commit = null;
      for (const candidateCommit of sent.commit) {
        const last = after.filter((entry) => entry.end <= candidateCommit.start).at(-1);
        if (last && (await last.body)?.includes(`"${pid}"`)) {
          [list, commit] = [last, candidateCommit];
          break;
        }
      }
      const snapshot = commit && snapshots.find((at) => at >= commit.start);
      if (!snapshot || snapshot > entered) return null;
      const reads = sent.read.filter((r) => r.start >= list.end && r.start < commit.start).length;
      return {
        'waiting for the uploader tick': list.start - started,
        listing: list.end - list.start,
        'update until its commit is sent': commit.start - list.end,
        'reads of the record in it': reads,
        'commit → snapshot at the interviewer': snapshot - commit.start,
        'snapshot → row in the page': entered - snapshot,
        'row in the page → its frame': shown - entered,
      };
    },
  };
}

const cloud = await startCloud();
const devhost = await startDevhost();
const chromium = await launchBrowser();
try {
  for (let i = processCount(); i < LIST_SIZE; i += 1) plant(`/usr/lib/filler/worker-${i} --idle`);

  const interviewerContext = await chromium.newContext();
  const candidateContext = await chromium.newContext();
  const interviewer = await interviewerContext.newPage();
  const candidate = await candidateContext.newPage();
  acceptMessageBoxes(interviewer);
  acceptMessageBoxes(candidate);
  await interviewer.addInitScript(watchRows);
  const trace = await tracePages(candidate, interviewer);
  await signedInUser(interviewerContext, interviewer, devhost.url, cloud, 'Ian Interviewer', 'ian@example.test');
  const sessionId = await createSession(interviewer, devhost.url, 'cara@example.test');
  const invitation = invitationIn(join(cloud.dataDir, 'outbox'), 'cara@example.test');
  await signedInUser(candidateContext, candidate, devhost.url, cloud, 'Cara Candidate', 'cara@example.test');
  await candidate.goto(`${devhost.url}join-session`);
  await candidate.getByPlaceholder('Enter session ID').fill(invitation.sessionId);
  await candidate.getByPlaceholder('Enter session password').fill(invitation.password);
  await candidate.getByRole('button', { name: 'Join Session' }).click();
  for (const page of [interviewer, candidate]) {
    await page.waitForURL(`${devhost.url}monitor/${sessionId}`);
    await page.getByRole('button', { name: 'Skip for Now' }).click();
  }

  const latencies = [];
  const parts = [];
  for (let trial = 0; trial < trials; trial += 1) {
    // A process starts at any moment of the uploader's second. Right after
    // the last row went away is always the same moment (a snapshot has just
    // restarted the uploader), so each trial first waits its own part of a
    // second, spread evenly over the trials.
    await new Promise((resolve) => setTimeout(resolve, ((trial * 618) % 1000) + 50));
    const started = Date.now();
    const tool = plant(TOOL);
    await interviewer.evaluate((pid) => (window.__rowWatch = { pid, enteredAt: null, drawnAt: null }), String(tool.pid));
    // Waited for inside the page: a locator's wait would search the text of
    // every row again and again, on the very thread that draws them.
    const { enteredAt, drawnAt: shown } = await interviewer.evaluate(
      () =>
        new Promise((resolvePromise, reject) => {
          const watch = window.__rowWatch;
          const timer = setTimeout(() => reject(new Error('the row did not show within 30 s')), 30000);
          const done = () => (clearTimeout(timer), resolvePromise({ enteredAt: watch.enteredAt, drawnAt: watch.drawnAt }));
          if (watch.drawnAt !== null) done();
          else watch.done = done;
        }),
    );
    latencies.push(shown - started);
    parts.push(await trace.split(started, String(tool.pid), enteredAt, shown));
    tool.kill('SIGKILL');
    await interviewer.getByText(`PID: ${tool.pid}`).first().waitFor({ state: 'detached', timeout: 30000 });
  }
  latencies.sort((a, b) => a - b);
  console.log(
    `process appears → flagged row on the interviewer's screen, ${LIST_SIZE}-process list, ${trials} trials: ` +
      `median ${percentile(latencies, 50).toFixed(0)} ms, p95 ${percentile(latencies, 95).toFixed(0)} ms, ` +
      `min ${latencies[0].toFixed(0)} ms, max ${latencies.at(-1).toFixed(0)} ms`,
  );
  const split = parts.filter(Boolean);
  console.log(`where it goes (median and p95 over the ${split.length} trials the trace could split):`);
  for (const name of Object.keys(split[0] ?? {})) {
    const values = split.map((p) => p[name]).sort((a, b) => a - b);
    console.log(`  ${name.padEnd(34)} ${percentile(values, 50).toFixed(0).padStart(6)} ms  ${percentile(values, 95).toFixed(0).padStart(6)} ms`);
  }
} finally {
  for (const child of children) child.kill('SIGKILL');
  await chromium.close();
  await devhost.stop();
  await cloud.dispose();
}
