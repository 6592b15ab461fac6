// A live session monitor screen model over an in-memory session record and
// a bridge that answers at once, for this folder's screen tests. The tests
// run on Vitest's fake timers, started at T0.
import { vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { SessionRecord } from '../sessions/session-record';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import type { ProcessInfo } from '../rules/process';
import { SessionMonitorScreenModel } from './session-monitor-screen-model';
import type { MonitorViewer } from './session-monitor-services';

export const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
export const OWNER: MonitorViewer = { uid: 'owner', email: 'boss@example.test' };
export const CANDIDATE: MonitorViewer = { uid: 'cand', email: 'ann@example.test' };

/** An active session owned by OWNER and waiting for CANDIDATE, with `remaining` seconds of its hour left at T0. */
export function sessionRecord(fields: Partial<SessionRecord> = {}, remaining = 1800): SessionRecord {
  return {
    name: 'Pairing round',
    userId: OWNER.uid,
    status: 'active',
    expectedCandidateEmail: CANDIDATE.email!,
    createdAt: Timestamp.fromMillis(T0 - (3600 - remaining) * 1000),
    ...fields,
  };
}

export function screenModel(viewer: MonitorViewer, records: FakeSessionRecords, machine: ProcessInfo[] = []) {
  const notes: unknown[][] = [];
  const lines: unknown[][] = [];
  const paths: string[] = [];
  const invoke = vi.fn(async (command: string): Promise<unknown> => (command === 'list_processes' ? machine : undefined));
  const model = new SessionMonitorScreenModel({
    sessionId: 'S',
    viewer,
    records,
    invoke: invoke as never,
    notify: (...note) => notes.push(note),
    navigate: (path) => paths.push(path),
    console: { log: () => {}, error: (...data) => lines.push(['error', ...data]) },
  });
  return { model, notes, lines, paths, invoke };
}

export function recordsWith(record: SessionRecord): FakeSessionRecords {
  const records = new FakeSessionRecords();
  records.put('S', record);
  return records;
}

export const settle = () => vi.advanceTimersByTimeAsync(0);
