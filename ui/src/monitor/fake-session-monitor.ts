// A live session monitor screen model over an in-memory session record and
// a bridge that answers at once, and the drawing of either monitor's page,
// for the monitors' tests. The tests run on Vitest's fake timers, started at T0.
import { act, cleanup, render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, vi } from 'vitest';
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

/** A store holding the record as session "S"; a store given is used as it is. */
export function recordsWith(recordOrStore: SessionRecord | FakeSessionRecords): FakeSessionRecords {
  if (recordOrStore instanceof FakeSessionRecords) return recordOrStore;
  const records = new FakeSessionRecords();
  records.put('S', recordOrStore);
  return records;
}

export const settle = () => vi.advanceTimersByTimeAsync(0);

let shown: { close(): void }[] = [];

/** Draws a monitor's page, opens its model and lets the first record arrive. */
export async function showMonitorPage(model: { open(): void; close(): void }, page: ReactElement): Promise<void> {
  render(page);
  act(() => model.open());
  shown.push(model);
  await act(settle);
}

/** For a page test file: fake timers from T0 in each test, and every page shown taken down after it. */
export function monitorPageHooks(): void {
  beforeEach(() => vi.useFakeTimers({ now: T0 }));
  afterEach(() => {
    cleanup();
    for (const model of shown) model.close();
    shown = [];
    vi.useRealTimers();
  });
}
