// Shared pieces of the end-to-end journeys: a tavrel-devhost on a free
// loopback port, a tavrel-cloud where the built interface expects it
// (https://127.0.0.1, port 443) or, for journeys of the browser alone, on
// a free port behind a tunnel, and Debian's Chromium driven by
// playwright-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { CloudProcess } from '../testing/cloud-process.mjs';

function binary(variable) {
  const path = process.env[variable];
  if (!path) throw new Error(`${variable} must name the built binary`);
  // Absolute, since the devhost runs in its own reports folder.
  return resolve(path);
}

// Starts a program and resolves with the first match of `pattern` in what it
// prints on `stream`.
function startAndWatch(command, args, stream, pattern, cwd = undefined) {
  const child = spawn(command, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  const ready = new Promise((resolve, reject) => {
    let out = '';
    child[stream].on('data', (chunk) => {
      out += chunk;
      const match = out.match(pattern);
      if (match) resolve(match);
    });
    child.on('exit', (code) => reject(new Error(`${command} exited with ${code}: ${out}`)));
  });
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    });
  return { ready, stop };
}

// Reports are written in the working directory: a folder of its own, so
// they land nowhere else and a journey can read them back.
export async function startDevhost() {
  const reports = mkdtempSync(join(tmpdir(), 'tavrel-e2e-reports-'));
  const { ready, stop } = startAndWatch(binary('TAVREL_DEVHOST'), ['--port', '0'], 'stdout', /serving (http:\/\/127\.0\.0\.1:\d+\/)/, reports);
  const match = await ready;
  return {
    url: match[1],
    reports,
    stop: async () => {
      await stop();
      rmSync(reports, { recursive: true, force: true });
    },
  };
}

// The cloud of the local deployment with a fresh data folder. Its
// certificate is the machine's local one when TAVREL_TLS_DIR names it (so
// the native side, which trusts only the system's store, reaches it too);
// otherwise one of its own for this run (the browser is told to accept it).
// `extraArgs` configure it further (a video provider, say).
// `port` 0 takes a free one, for journeys whose browser alone reaches it.
export async function startCloud(extraArgs = [], port = 443) {
  const tlsDir = process.env.TAVREL_TLS_DIR;
  const tls = tlsDir ? { certificate: join(tlsDir, 'server.pem'), key: join(tlsDir, 'server-key.pem') } : 'self-signed';
  const cloud = new CloudProcess({ binary: binary('TAVREL_CLOUD'), port, tls, args: extraArgs });
  await cloud.start();
  return cloud;
}

// Playwright gives each launch a fresh, empty profile. The flags keep
// Chromium off a network this machine does not have; `extraArgs` add to them
// (a fake camera, say).
export async function launchBrowser(extraArgs = []) {
  // Chromium keeps crash reports and a certificate database in the user's
  // own folders whatever its profile: they go to a folder of the run's own.
  const home = mkdtempSync(join(tmpdir(), 'tavrel-e2e-chromium-'));
  const browser = await chromium.launch({
    env: { ...process.env, XDG_CONFIG_HOME: home, XDG_DATA_HOME: home, XDG_CACHE_HOME: home },
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extraArgs,
    ],
  });
  return {
    browser,
    newContext: () => browser.newContext({ ignoreHTTPSErrors: true }),
    close: async () => {
      await browser.close();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// A tunnel that takes the browser's https://127.0.0.1 (port 443, where the
// built interface expects its cloud) to a cloud on another port, so such
// journeys need no privileged port and may run beside each other. Only
// loopback targets are tunnelled; the native side, which takes no proxy,
// still looks for port 443.
async function startCloudTunnel(cloudPort) {
  const server = createServer((request, reply) => reply.writeHead(405).end());
  const sockets = new Set();
  server.on('connect', (request, client, head) => {
    sockets.add(client);
    client.on('close', () => sockets.delete(client));
    const [host, port] = request.url.split(':');
    if (host !== '127.0.0.1') return client.end('HTTP/1.1 403 Forbidden\r\n\r\n');
    const upstream = connect(port === '443' ? cloudPort : Number(port), '127.0.0.1', () => {
      client.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      upstream.write(head);
      upstream.pipe(client);
      client.pipe(upstream);
    });
    upstream.on('error', () => client.destroy());
    client.on('error', () => upstream.destroy());
    client.on('close', () => upstream.destroy());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    // Chromium sends only https through it ("https=" proxies that scheme
    // alone) and, with "<-loopback>", loopback addresses too.
    browserArgs: [`--proxy-server=https=127.0.0.1:${server.address().port}`, '--proxy-bypass-list=<-loopback>'],
    stop: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(resolve);
      }),
  };
}

// A process whose whole command line is `commandLine`. It is started under
// that name directly (no shell whose own command line would name it a
// moment earlier) and lives until it is killed or its input closes.
export function plantProcess(commandLine) {
  return spawn('cat', [], { argv0: commandLine, stdio: ['pipe', 'ignore', 'ignore'] });
}

// What a file of journeys runs against: the cloud, the devhost and the
// browser, started before its tests and stopped after them, together with
// the processes planted through it. `cloudArgs`, when given, is awaited
// before the cloud starts and adds to its command line; `browserArgs` add to
// Chromium's. `browserOnly` starts the cloud on a free port behind a tunnel
// for journeys in which the native side never calls it.
export function useStage({ cloudArgs = async () => [], browserArgs = [], browserOnly = false } = {}) {
  const planted = [];
  const stage = {
    // The planted process's pid, as the pages show it.
    plant(commandLine) {
      const child = plantProcess(commandLine);
      planted.push(child);
      return String(child.pid);
    },
  };
  let tunnel = null;
  before(async () => {
    stage.cloud = await startCloud(await cloudArgs(), browserOnly ? 0 : 443);
    if (browserOnly) tunnel = await startCloudTunnel(stage.cloud.port);
    stage.devhost = await startDevhost();
    stage.chromium = await launchBrowser([...browserArgs, ...(tunnel?.browserArgs ?? [])]);
  });
  after(async () => {
    for (const child of planted) child.kill('SIGKILL');
    await stage.chromium?.close();
    await tunnel?.stop();
    await stage.devhost?.stop();
    await stage.cloud?.dispose();
  });
  return stage;
}
