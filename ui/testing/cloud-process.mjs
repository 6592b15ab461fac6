// A real tavrel-cloud for the interface's tests, the journeys and the
// benchmarks: its own process on a loopback port with a fresh data folder,
// and ID tokens minted with its own signing key.
import { execFileSync, spawn } from 'node:child_process';
import { createPrivateKey, sign } from 'node:crypto';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const PROJECT_ID = 'tavrel-local';
export const API_KEY = 'tavrel-local-api-key';
export const DOCUMENTS_PATH = `/v1/projects/${PROJECT_ID}/databases/(default)/documents`;

/** The server binary the build made; suites that need it are skipped without it. */
export const cloudBinary = process.env.TAVREL_CLOUD;

const STARTUP_LIMIT_MS = 20000;
const POLITE_STOP_LIMIT_MS = 5000;
const SERVING = /serving (https?:\/\/127\.0\.0\.1:(\d+))\//;

// A run that ends abruptly (an exception, a second Ctrl-C) still takes its
// servers and their folders with it.
const live = new Set();
process.on('exit', () => {
  for (const cloud of live) {
    cloud.child?.kill('SIGKILL');
    rmSync(cloud.dataDir, { recursive: true, force: true });
  }
});

export class CloudProcess {
  /**
   * `port` 0 takes a free one; `tls` is `{ certificate, key }` (PEM files) or
   * 'self-signed' for a certificate of this run; `args` configure it further.
   */
  constructor({ binary = cloudBinary, port = 0, tls = null, args = [] } = {}) {
    this.binary = binary;
    this.port = port;
    this.args = args;
    this.dataDir = mkdtempSync(join(tmpdir(), 'tavrel-cloud-'));
    this.tls = tls === 'self-signed' ? selfSignedCertificate(this.dataDir) : tls;
    // The log goes to a file rather than a pipe: a pipe nobody drains stalls
    // a busy server, and a run reads the request lines of its window after.
    this.logFile = join(this.dataDir, 'server.log');
    this.origin = '';
    this.child = null;
    this.exit = null; // { code, signal } once the process ended
    this.signingKey = null;
    live.add(this);
  }

  get pid() {
    return this.child?.pid;
  }

  /** Starts it, again on the same data folder and port after a stop. */
  async start() {
    if (!this.binary) throw new Error('TAVREL_CLOUD must name the tavrel-cloud binary');
    const tlsArgs = this.tls ? ['--tls-cert', this.tls.certificate, '--tls-key', this.tls.key] : [];
    const log = openSync(this.logFile, 'w');
    const child = spawn(this.binary, ['--port', String(this.port), '--data-dir', this.dataDir, ...tlsArgs, ...this.args], {
      stdio: ['ignore', 'ignore', log],
    });
    closeSync(log);
    this.child = child;
    this.exit = null;
    this.gone = new Promise((resolve) =>
      child.once('exit', (code, signal) => {
        this.exit = { code, signal };
        resolve(this.exit);
      }),
    );
    const deadline = Date.now() + STARTUP_LIMIT_MS;
    while (Date.now() < deadline && !this.exit) {
      const match = this.log().match(SERVING);
      if (match) {
        this.port = Number(match[2]);
        this.origin = new URL(match[1]).origin;
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    await this.stop('SIGKILL');
    throw new Error(`tavrel-cloud did not start (${JSON.stringify(this.exit)}): ${this.log().slice(-2000)}`);
  }

  /** What it has written to its log so far. */
  log() {
    return readFileSync(this.logFile, 'utf8');
  }

  /**
   * Ends it politely (SIGTERM, then SIGKILL if it is still there after a few
   * seconds) or with the signal given (a crash: 'SIGKILL'), and waits.
   */
  async stop(signal = 'SIGTERM') {
    const child = this.child;
    if (!child) return this.exit;
    if (!this.exit) {
      child.kill(signal);
      let timer;
      const ended = await Promise.race([this.gone.then(() => true), new Promise((resolve) => (timer = setTimeout(resolve, POLITE_STOP_LIMIT_MS, false)))]);
      clearTimeout(timer);
      if (!ended) child.kill('SIGKILL');
    }
    await this.gone;
    this.child = null;
    return this.exit;
  }

  /** Stops it and removes its data folder. */
  async dispose() {
    await this.stop();
    rmSync(this.dataDir, { recursive: true, force: true });
    live.delete(this);
  }

  /** The outbox page, which opens only with the token the server wrote at its start. */
  outboxUrl() {
    const token = readFileSync(join(this.dataDir, 'outbox-token'), 'utf8');
    return `${this.origin}/__/outbox?token=${token}`;
  }

  /** An ID token for this server, as its accounts service would mint it; `expiresIn` may be negative. */
  token(uid, { emailVerified = true, expiresIn = 3600 } = {}) {
    this.signingKey ??= createPrivateKey(readFileSync(join(this.dataDir, 'signing-key.pem')));
    const now = Math.floor(Date.now() / 1000);
    const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
    const input = `${encode({ alg: 'RS256', typ: 'JWT' })}.${encode({
      iss: `https://securetoken.google.com/${PROJECT_ID}`,
      aud: PROJECT_ID,
      sub: uid,
      user_id: uid,
      auth_time: now,
      iat: now - 10,
      exp: now + expiresIn,
      email: `${uid}@example.test`,
      email_verified: emailVerified,
      firebase: { sign_in_provider: 'password' },
    })}`;
    return `${input}.${sign('sha256', Buffer.from(input), this.signingKey).toString('base64url')}`;
  }

  /** POST /v1/accounts:`verb` with the API key; the fetch response. */
  accounts(verb, body) {
    return fetch(`${this.origin}/v1/accounts:${verb}?key=${API_KEY}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  }

  /** A new account through the server's own sign-up; its answer (localId, idToken…). */
  async signUp(email, password = 'secret1') {
    const reply = await this.accounts('signUp', { email, password });
    const answer = await reply.json();
    if (reply.status !== 200) throw new Error(`sign-up of ${email} answered ${reply.status}: ${JSON.stringify(answer)}`);
    return answer;
  }
}

// A certificate for 127.0.0.1 valid for a day, whose key stays in `folder`;
// its users are told to accept it.
function selfSignedCertificate(folder) {
  const certificate = join(folder, 'cert.pem');
  const key = join(folder, 'key.pem');
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-days',
      '1',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-keyout',
      key,
      '-out',
      certificate,
    ],
    { stdio: 'ignore' },
  );
  return { certificate, key };
}
