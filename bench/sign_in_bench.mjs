// Sign-ins per second against a real tavrel-cloud, and the server time of
// one sign-in (Argon2id verification dominates it by design).
//   node bench/sign_in_bench.mjs build/server/tavrel-cloud [seconds]
import { CloudProcess } from '../ui/testing/cloud-process.mjs';

const [binary, seconds = '10'] = process.argv.slice(2);
if (!binary) throw new Error('usage: node bench/sign_in_bench.mjs <tavrel-cloud> [seconds]');
const cloud = new CloudProcess({ binary });
await cloud.start();

// The server's handling time of each sign-in, from the request lines of
// its log written since `from` (a length of the log).
const serverTimesSince = (from) =>
  [...cloud.log().slice(from).matchAll(/accounts:signInWithPassword 200 ([\d.]+)ms/g)].map((m) => Number(m[1]));

try {
  const accounts = 4;
  for (let i = 0; i < accounts; i++) await cloud.signUp(`bench${i}@example.test`);
  let logStart = cloud.log().length;

  // One client at a time: the server time of a sign-in with nothing queued.
  for (let i = 0; i < 10; i++) {
    const reply = await cloud.accounts('signInWithPassword', { email: 'bench0@example.test', password: 'secret1' });
    await reply.arrayBuffer();
  }
  await new Promise((resolve) => setTimeout(resolve, 200));
  const alone = serverTimesSince(logStart).sort((a, b) => a - b);
  logStart = cloud.log().length;

  const deadline = Date.now() + Number(seconds) * 1000;
  let done = 0;
  const started = Date.now();
  await Promise.all(
    Array.from({ length: accounts }, async (_, i) => {
      while (Date.now() < deadline) {
        const reply = await cloud.accounts('signInWithPassword', { email: `bench${i}@example.test`, password: 'secret1' });
        if (reply.status !== 200) throw new Error(`sign-in answered ${reply.status}`);
        await reply.arrayBuffer();
        done++;
      }
    }),
  );
  const elapsed = (Date.now() - started) / 1000;
  await new Promise((resolve) => setTimeout(resolve, 200));
  const serverTimes = serverTimesSince(logStart).sort((a, b) => a - b);
  const at = (q) => serverTimes[Math.min(serverTimes.length - 1, Math.floor(q * serverTimes.length))];
  console.log(`Argon2id: 2 passes, 19 MiB, 1 lane`);
  console.log(`${done} sign-ins in ${elapsed.toFixed(1)} s with ${accounts} clients: ${(done / elapsed).toFixed(1)} per second`);
  console.log(`server time of one sign-in alone: median ${alone[Math.floor(alone.length / 2)]} ms`);
  console.log(`server time per sign-in under load (request log, queueing included): p50 ${at(0.5)} ms, p99 ${at(0.99)} ms`);
} finally {
  await cloud.dispose();
}
