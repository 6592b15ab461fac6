// A real tavrel-cloud for interface tests: its own process on a free
// loopback port and a fresh data folder, with ID tokens signed by its key.
import { spawn, type ChildProcess } from 'node:child_process';
import { createSign } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const PROJECT_ID = 'tavrel-local';

/** The server binary the build made; tests that need it are skipped without it. */
export const cloudBinary = process.env.TAVREL_CLOUD;

export class CloudServer {
  readonly dataDir = mkdtempSync(join(tmpdir(), 'tavrel-cloud-ui-'));
  origin = '';
  private port = 0;
  private child: ChildProcess | null = null;

  async start(): Promise<void> {
    if (!cloudBinary) throw new Error('TAVREL_CLOUD must name the tavrel-cloud binary');
    const child = spawn(cloudBinary, ['--port', String(this.port), '--data-dir', this.dataDir], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.child = child;
    this.origin = await new Promise<string>((resolve, reject) => {
      let log = '';
      child.stderr!.on('data', (chunk: Buffer) => {
        log += chunk.toString();
        const match = log.match(/serving (http:\/\/127\.0\.0\.1:(\d+))\//);
        if (match) {
          this.port = Number(match[2]);
          resolve(match[1]);
        }
      });
      child.on('exit', (code) => reject(new Error(`tavrel-cloud exited with ${code}: ${log}`)));
    });
  }

  /** Ends the process the hard way (a crash) or politely, and waits for it. */
  async stop(signal: NodeJS.Signals = 'SIGTERM'): Promise<void> {
    const child = this.child;
    if (!child || child.exitCode !== null) return;
    await new Promise<void>((resolve) => {
      child.once('exit', () => resolve());
      child.kill(signal);
    });
    this.child = null;
  }

  async dispose(): Promise<void> {
    await this.stop('SIGKILL');
    rmSync(this.dataDir, { recursive: true, force: true });
  }

  /** An ID token for this server, as its accounts service would mint it. */
  token(uid: string, { emailVerified = true, expiresIn = 3600 } = {}): string {
    const now = Math.floor(Date.now() / 1000);
    const base64url = (value: object | Buffer) =>
      (Buffer.isBuffer(value) ? value : Buffer.from(JSON.stringify(value))).toString('base64url');
    const header = base64url({ alg: 'RS256', typ: 'JWT' });
    const payload = base64url({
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
    });
    const signer = createSign('RSA-SHA256');
    signer.update(`${header}.${payload}`);
    const key = readFileSync(join(this.dataDir, 'signing-key.pem'));
    return `${header}.${payload}.${base64url(signer.sign(key))}`;
  }
}
