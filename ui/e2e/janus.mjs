// Debian's Janus for a test run, configured as `make run` configures it
// (scripts/janus-config.sh: the HTTP API on loopback only, the VideoRoom
// plugin only, no admin API, a drawn API secret and admin key), on a free
// port and in a scratch folder.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const CONFIGURE = fileURLToPath(new URL('../../scripts/janus-config.sh', import.meta.url));
export const JANUS = '/usr/bin/janus';

export const janusInstalled = () => existsSync(JANUS);

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

export async function startJanus() {
  const folder = mkdtempSync(join(tmpdir(), 'tavrel-e2e-janus-'));
  const port = await freePort();
  execFileSync(CONFIGURE, [folder, String(port)]);
  const apiSecret = readFileSync(join(folder, 'api-secret'), 'utf8');
  const child = spawn(JANUS, ['-C', join(folder, 'janus.jcfg'), '-F', folder, '-o'], { stdio: ['ignore', 'pipe', 'pipe'] });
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
    const reply = await fetch(`${url}${path}`, {
      method: 'POST',
      body: JSON.stringify({ ...body, apisecret: apiSecret, transaction: randomBytes(6).toString('hex') }),
    });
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
