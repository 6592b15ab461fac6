// The types of cloud-process.mjs, for the interface's TypeScript tests.
import type { ChildProcess } from 'node:child_process';

export const PROJECT_ID: string;
export const API_KEY: string;
export const DOCUMENTS_PATH: string;
export const cloudBinary: string | undefined;

export interface CloudOptions {
  binary?: string;
  port?: number;
  tls?: { certificate: string; key: string } | 'self-signed' | null;
  args?: string[];
}

export interface CloudExit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export class CloudProcess {
  constructor(options?: CloudOptions);
  readonly dataDir: string;
  readonly logFile: string;
  origin: string;
  port: number;
  child: ChildProcess | null;
  exit: CloudExit | null;
  readonly pid: number | undefined;
  start(): Promise<void>;
  log(): string;
  stop(signal?: NodeJS.Signals): Promise<CloudExit | null>;
  dispose(): Promise<void>;
  outboxUrl(): string;
  token(uid: string, options?: { emailVerified?: boolean; expiresIn?: number }): string;
  accounts(verb: string, body: object): Promise<Response>;
  signUp(email: string, password?: string): Promise<{ localId: string; idToken: string; refreshToken: string }>;
}
