// Stand-ins for the local pages' outside world in this folder's tests: a
// bridge whose calls stay pending until the test answers them, a console
// that remembers its lines, and a message box that records instead of
// blocking. Timers are the real globals, which the tests replace with
// Vitest's fake ones.
import { vi } from 'vitest';
import type { Invoke } from '../bridge/invoke';
import { browserServices, type PageServices } from './page-services';
import type { ProcessInfo } from '../rules/process';

export interface PendingCall {
  command: string;
  args: Record<string, unknown> | undefined;
  resolve(value: unknown): void;
  reject(error: string): void;
}

export type ConsoleLine = ['log' | 'error', ...unknown[]];

export interface FakeServices extends PageServices {
  calls: PendingCall[];
  callsTo(command: string): PendingCall[];
  lines: ConsoleLine[];
  alerts: string[];
}

export function fakeServices(): FakeServices {
  const calls: PendingCall[] = [];
  const lines: ConsoleLine[] = [];
  const alerts: string[] = [];
  const invoke = ((command: string, args?: Record<string, unknown>) =>
    new Promise((resolve, reject) => calls.push({ command, args, resolve, reject }))) as Invoke;
  return {
    invoke,
    timers: browserServices.timers,
    console: {
      log: (...data: unknown[]) => lines.push(['log', ...data]),
      error: (...data: unknown[]) => lines.push(['error', ...data]),
    },
    alert: (message) => alerts.push(message),
    calls,
    callsTo: (command) => calls.filter((call) => call.command === command),
    lines,
    alerts,
  };
}

/** Lets answered calls run on to their end; the tests run on fake timers. */
export async function settle(): Promise<void> {
  await vi.advanceTimersByTimeAsync(0);
}

export const processes = (...names: string[]): ProcessInfo[] => names.map((name, index) => ({ pid: String(100 + index), name }));
