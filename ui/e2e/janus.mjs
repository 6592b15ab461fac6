// Debian's Janus for a test run: its own configuration in a scratch folder,
// the HTTP API on a free loopback port only, the VideoRoom plugin only, no
// admin API, and an API secret and VideoRoom admin key drawn for the run.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const JANUS = '/usr/bin/janus';
const LIBRARIES = '/usr/lib/x86_64-linux-gnu/janus';

export const janusInstalled = () => existsSync(JANUS);

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Every module of a folder but the ones kept, as Janus's "disable" list.
function allBut(folder, kept) {
  return readdirSync(join(LIBRARIES, folder))
    .filter((name) => name.endsWith('.so') && name !== kept)
    .join(',');
}

export async function startJanus() {
  const folder = mkdtempSync(join(tmpdir(), 'tavrel-e2e-janus-'));
  const port = await freePort();
  const apiSecret = randomBytes(16).toString('hex');
  const adminKey = randomBytes(16).toString('hex');
  writeFileSync(
    join(folder, 'janus.jcfg'),
    `general: {
  configs_folder = "${folder}"
  plugins_folder = "${LIBRARIES}/plugins"
  transports_folder = "${LIBRARIES}/transports"
  events_folder = "${LIBRARIES}/events"
  loggers_folder = "${LIBRARIES}/loggers"
  debug_level = 4
  api_secret = "${apiSecret}"
  server_name = "tavrel-test"
}
media: {
  rtp_port_range = "20000-40000"
}
nat: {
  ice_ignore_list = "vmnet"
  # A page without camera permission hides its addresses behind mDNS
  # names, which this machine cannot resolve; its checks still arrive.
  ignore_mdns = true
}
plugins: {
  disable = "${allBut('plugins', 'libjanus_videoroom.so')}"
}
transports: {
  disable = "${allBut('transports', 'libjanus_http.so')}"
}
events: {
  broadcast = false
}
`,
  );
  writeFileSync(
    join(folder, 'janus.transport.http.jcfg'),
    `general: {
  json = "plain"
  base_path = "/janus"
  http = true
  port = ${port}
  ip = "127.0.0.1"
  https = false
}
admin: {
  admin_http = false
  admin_https = false
}
`,
  );
  writeFileSync(join(folder, 'janus.plugin.videoroom.jcfg'), `general: {\n  admin_key = "${adminKey}"\n}\n`);
  writeFileSync(join(folder, 'api-secret'), apiSecret);
  writeFileSync(join(folder, 'admin-key'), adminKey);

  const child = spawn(JANUS, ['--configs-folder', folder, '--disable-colors', ...(process.env.JANUS_TIMESTAMPS ? ['--debug-timestamps'] : [])], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (chunk) => (log += chunk));
  child.stderr.on('data', (chunk) => (log += chunk));
  const url = `http://127.0.0.1:${port}/janus`;
  // Ready once its HTTP API answers.
  for (let attempt = 0; ; attempt++) {
    if (child.exitCode !== null) throw new Error(`janus exited with ${child.exitCode}: ${log}`);
    const info = await fetch(`${url}/info`).catch(() => null);
    if (info?.ok) break;
    if (attempt > 200) throw new Error(`janus did not answer at ${url}: ${log}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  // Asks Janus itself, as tavrel-cloud would, whether a VideoRoom room exists.
  const call = async (path, body) => {
    const reply = await fetch(`${url}${path}`, { method: 'POST', body: JSON.stringify({ ...body, apisecret: apiSecret, transaction: randomBytes(6).toString('hex') }) });
    return reply.json();
  };
  const roomExists = async (room) => {
    const session = (await call('', { janus: 'create' })).data.id;
    try {
      const handle = (await call(`/${session}`, { janus: 'attach', plugin: 'janus.plugin.videoroom' })).data.id;
      const answer = await call(`/${session}/${handle}`, { janus: 'message', body: { request: 'exists', room } });
      return answer.plugindata.data.exists;
    } finally {
      await call(`/${session}`, { janus: 'destroy' });
    }
  };
  return {
    url,
    pid: child.pid,
    roomExists,
    apiSecretFile: join(folder, 'api-secret'),
    adminKeyFile: join(folder, 'admin-key'),
    log: () => log,
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
