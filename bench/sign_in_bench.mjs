// Sign-ins per second against a real tavrel-cloud, and the server time of
// one sign-in (Argon2id verification dominates it by design).
//   node bench/sign_in_bench.mjs build/server/tavrel-cloud [seconds]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, seconds = '10'] = process.argv.slice(2);
if (!binary) throw new Error('usage: node bench/sign_in_bench.mjs <tavrel-cloud> [seconds]');
const dataDir = mkdtempSync(join(tmpdir(), 'tavrel-sign-in-bench-'));
const server = spawn(binary, ['--port', '0', '--data-dir', dataDir], { stdio: ['ignore', 'ignore', 'pipe'] });
const serverTimes = [];
let log = '';
const origin = await new Promise((resolve, reject) => {
  server.stderr.on('data', (chunk) => {
    log += chunk;
    const match = log.match(/serving (http:\/\/127\.0\.0\.1:\d+)\//);
    if (match) resolve(match[1]);
    for (const m of String(chunk).matchAll(/accounts:signInWithPassword 200 ([\d.]+)ms/g)) serverTimes.push(Number(m[1]));
  });
  server.on('exit', (code) => reject(new Error(`tavrel-cloud exited with ${code}`)));
});

const key = 'tavrel-local-api-key';
const post = (path, body) =>
  fetch(`${origin}/v1/${path}?key=${key}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });

try {
  const accounts = 4;
  for (let i = 0; i < accounts; i++) await post('accounts:signUp', { email: `bench${i}@example.test`, password: 'secret1' });
  serverTimes.length = 0;

  // One client at a time: the server time of a sign-in with nothing queued.
  for (let i = 0; i < 10; i++) {
    const reply = await post('accounts:signInWithPassword', { email: 'bench0@example.test', password: 'secret1' });
    await reply.arrayBuffer();
  }
  await new Promise((resolve) => setTimeout(resolve, 200));
  const alone = [...serverTimes].sort((a, b) => a - b);
  serverTimes.length = 0;

  const deadline = Date.now() + Number(seconds) * 1000;
  let done = 0;
  const started = Date.now();
  await Promise.all(
    Array.from({ length: accounts }, async (_, i) => {
      while (Date.now() < deadline) {
        const reply = await post('accounts:signInWithPassword', { email: `bench${i}@example.test`, password: 'secret1' });
        if (reply.status !== 200) throw new Error(`sign-in answered ${reply.status}`);
        await reply.arrayBuffer();
        done++;
      }
    }),
  );
  const elapsed = (Date.now() - started) / 1000;
  await new Promise((resolve) => setTimeout(resolve, 200));
  serverTimes.sort((a, b) => a - b);
  const at = (q) => serverTimes[Math.min(serverTimes.length - 1, Math.floor(q * serverTimes.length))];
  console.log(`Argon2id: 2 passes, 19 MiB, 1 lane`);
  console.log(`${done} sign-ins in ${elapsed.toFixed(1)} s with ${accounts} clients: ${(done / elapsed).toFixed(1)} per second`);
  console.log(`server time of one sign-in alone: median ${alone[Math.floor(alone.length / 2)]} ms`);
  console.log(`server time per sign-in under load (request log, queueing included): p50 ${at(0.5)} ms, p99 ${at(0.99)} ms`);
} finally {
  server.kill('SIGTERM');
  await new Promise((resolve) => server.once('exit', resolve));
  rmSync(dataDir, { recursive: true, force: true });
}
