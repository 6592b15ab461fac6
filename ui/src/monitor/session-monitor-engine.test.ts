import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { SessionRecord } from '../sessions/session-record';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import { SessionMonitorEngine } from './session-monitor-engine';
import type { MonitorKind, MonitorViewer } from './session-monitor-services';

const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
const OWNER: MonitorViewer = { uid: 'owner', email: 'boss@example.test' };
const CANDIDATE: MonitorViewer = { uid: 'cand', email: 'Ann@Example.test' };
const CLUELY = '/Applications/Cluely.app/Contents/MacOS/Cluely';

/** A record created so that `remaining` seconds of its hour are left at T0. */
function record(fields: Partial<SessionRecord> = {}, remaining = 1800): SessionRecord {
  return {
    userId: 'owner',
    status: 'active',
    expectedCandidateEmail: 'ann@example.test',
    createdAt: Timestamp.fromMillis(T0 - (3600 - remaining) * 1000),
    ...fields,
  };
}

const listing = (...entries: [string, string][]) => entries.map(([pid, name]) => ({ pid, name }));

function open(viewer: MonitorViewer, initial: SessionRecord, kind: MonitorKind = 'live') {
  const records = new FakeSessionRecords();
  records.put('S', initial);
  let machine = listing(['1', '/bin/zsh']);
  const invoke = vi.fn(async (command: string): Promise<unknown> => {
    if (command === 'list_processes') return machine;
    throw `unknown command ${command}`;
  });
  const lines: unknown[][] = [];
  const notes: unknown[][] = [];
  const paths: string[] = [];
  const engine = new SessionMonitorEngine({
    sessionId: 'S',
    viewer,
    kind,
    records,
    invoke: invoke as never,
    notify: (...note) => notes.push(note),
    navigate: (path) => paths.push(path),
    console: { log: (...data) => lines.push(['log', ...data]), error: (...data) => lines.push(['error', ...data]) },
  });
  return { engine, records, invoke, lines, notes, paths, setMachine: (list: typeof machine) => (machine = list) };
}

const settle = () => vi.advanceTimersByTimeAsync(0);
const expiries = (records: FakeSessionRecords) => records.writes.filter((w) => w.fields.status === 'expired');
const historyOf = (records: FakeSessionRecords, uid = 'cand') => records.record('S')!.candidates!.find((c) => c.userId === uid)!.suspiciousProcessHistory ?? [];

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('countdown', () => {
  it('shows 0 until the first record arrives', () => {
    const { engine } = open(OWNER, record());
    engine.start();
    expect(engine.getState().remainingSeconds).toBe(0);
  });

  it.each([
    [301, false],
    [300, true],
    [1, true],
  ])('with %i seconds left the ending warning shows: %s', async (remaining, shows) => {
    const { engine } = open(OWNER, record({}, remaining));
    engine.start();
    await settle();
    expect(engine.getState().remainingSeconds).toBe(remaining);
    expect(engine.view().showsEndingWarning).toBe(shows);
    engine.dispose();
  });

  it('ends the session once when both timers run out together, with what was shown then', async () => {
    const candidates = [{ userId: 'cand', email: 'ann@example.test', joined: true, processes: listing(['7', CLUELY], ['8', '/bin/ls']) }];
    const { engine, records, notes, paths } = open(OWNER, record({ candidates, suspiciousProcessHistory: [] }, 10));
    engine.start();
    await settle();
    await vi.advanceTimersByTimeAsync(10_000);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(expiries(records)).toHaveLength(1);
    expect(expiries(records)[0].fields).toMatchObject({ autoExpired: true, endedBy: 'owner', finalProcessCount: 2, wasSuspicious: true });
    expect(expiries(records)[0].fields).not.toHaveProperty('manuallyExpired');
    expect(notes).toContainEqual(['Session Expired', 'The monitoring session has expired and will auto-delete in 24 hours.']);
    expect(paths).toEqual(['/dashboard']);
    engine.dispose();
  });

  it('expires a session opened after its hour at once', async () => {
    const { engine, records } = open(CANDIDATE, record({ status: 'waiting' }, -120));
    engine.start();
    await settle();
    expect(expiries(records)).toHaveLength(1);
    expect(expiries(records)[0].fields).toMatchObject({ autoExpired: true, endedBy: 'cand' });
    engine.dispose();
  });
});

describe('ending', () => {
  it('runs one expiry at a time and can be ended again after a failure', async () => {
    const { engine, records, notes, lines } = open(OWNER, record());
    engine.start();
    await settle();
    records.failures.set('update', new Error('offline'));
    await Promise.all([engine.end(), engine.end()]);
    expect(lines).toContainEqual(['error', 'Error expiring session:', new Error('offline')]);
    expect(notes).toContainEqual(['Error', 'Failed to expire session. Please try again.', 'destructive']);
    expect(engine.getState().ending).toBe(false);

    const update = vi.spyOn(records, 'update');
    await Promise.all([engine.end(), engine.end()]);
    expect(update).toHaveBeenCalledTimes(1);
    expect(expiries(records)[0].fields).toMatchObject({ manuallyExpired: true, finalProcessCount: 0, wasSuspicious: false });
    engine.dispose();
  });
});

describe('history recording', () => {
  it('records a flagged process once per name and pid, and again under a new pid', async () => {
    const entry = { userId: 'cand', email: 'ann@example.test', joined: true, processes: listing(['7', CLUELY], ['8', '/bin/ls']) };
    const { engine, records } = open(OWNER, record({ candidates: [entry] }));
    engine.start();
    await settle();
    expect(historyOf(records)).toEqual([{ pid: '7', name: CLUELY, detectedAt: Timestamp.fromMillis(T0), sessionId: 'S', candidateId: 'cand' }]);
    expect(records.record('S')!.hasSuspiciousActivity).toBe(true);

    const writesBefore = records.writes.length;
    await records.update('S', { lastUpdate: Timestamp.fromMillis(T0) });
    await settle();
    expect(records.writes.length).toBe(writesBefore + 1);

    const [current] = records.record('S')!.candidates!;
    await records.update('S', { candidates: [{ ...current, processes: listing(['9', CLUELY]) }] });
    await settle();
    expect(historyOf(records).map((h) => h.pid)).toEqual(['7', '9']);
    // A process that has quit keeps counting because the history is preferred.
    expect(engine.view().flaggedTotal).toBe(2);
    engine.dispose();
  });

  // The pass waits for the frame that draws the record; a hidden page draws none.
  it.each([
    { frames: 'drawn', recordedAfterMs: 16 },
    { frames: 'never drawn', recordedAfterMs: 100 },
  ])('records once the record is drawn, frames $frames', async ({ frames, recordedAfterMs }) => {
    const callbacks: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => callbacks.push(callback));
    try {
      const entry = { userId: 'cand', email: 'ann@example.test', joined: true, processes: listing(['7', CLUELY]) };
      const { engine, records } = open(OWNER, record({ candidates: [entry] }));
      engine.start();
      await settle();
      expect(historyOf(records)).toEqual([]);
      await vi.advanceTimersByTimeAsync(16);
      if (frames === 'drawn') callbacks.splice(0).forEach((callback) => callback(16));
      await vi.advanceTimersByTimeAsync(recordedAfterMs - 16);
      expect(historyOf(records).map((h) => h.pid)).toEqual(['7']);
      engine.dispose();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('flags a custom entry in the next pass', async () => {
    const entry = { userId: 'cand', email: 'ann@example.test', joined: true, processes: listing(['5', '/Applications/Discord.app/Contents/MacOS/Discord']) };
    const { engine, records, notes } = open(OWNER, record({ candidates: [entry] }));
    engine.start();
    await settle();
    expect(historyOf(records)).toEqual([]);

    engine.setCustomEntryText('  Discord ');
    await engine.addCustomEntry();
    await settle();
    expect(records.record('S')!.customSuspiciousApps).toEqual(['discord']);
    expect(notes).toContainEqual(['Custom App Added', '"discord" will now be flagged as suspicious.']);
    expect(historyOf(records).map((h) => h.pid)).toEqual(['5']);
    expect(engine.getState().customEntryText).toBe('');
    engine.dispose();
  });
});

describe('candidate uploads', () => {
  it('uploads nothing for a viewer who is neither owner, expected nor listed', async () => {
    const { engine, records, invoke } = open({ uid: 'eve', email: 'eve@example.test' }, record());
    engine.start();
    await settle();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(engine.getState().error).toBe("You're not authorized to join this session.");
    expect(invoke).not.toHaveBeenCalled();
    expect(records.writes).toEqual([]);
    engine.dispose();
  });

  it('joins on the first record, uploads every second, and runs the uplink only while active', async () => {
    const { engine, records, invoke, lines, setMachine } = open(CANDIDATE, record({ status: 'waiting' }));
    const uplinks = () => invoke.mock.calls.filter(([command]) => command === 'update_candidate_processes').length;
    engine.start();
    await settle();
    expect(records.record('S')!.candidates).toEqual([{ userId: 'cand', email: 'Ann@Example.test', joined: true, lastUpdate: Timestamp.fromMillis(T0) }]);

    setMachine(listing(['3', CLUELY]));
    await vi.advanceTimersByTimeAsync(1000);
    expect(records.record('S')!.candidates![0].processes).toEqual(listing(['3', CLUELY]));
    expect(engine.getState().shownProcesses).toEqual(listing(['3', CLUELY]));
    expect(uplinks()).toBe(0);

    await records.update('S', { status: 'active' });
    await settle();
    expect(uplinks()).toBe(1);
    expect(lines).toContainEqual(['error', 'Failed to update processes:', 'unknown command update_candidate_processes']);
    await vi.advanceTimersByTimeAsync(3000);
    expect(uplinks()).toBe(2);

    await records.update('S', { status: 'expired' });
    await settle();
    const calls = invoke.mock.calls.length;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(engine.getState().error).toBe('This session has expired and can be deleted from the dashboard.');
    expect(invoke.mock.calls.length).toBe(calls);
    engine.dispose();
  });

  it('runs no uplink on the video monitor', async () => {
    const { engine, invoke } = open(CANDIDATE, record(), 'video');
    engine.start();
    await vi.advanceTimersByTimeAsync(5000);
    expect(invoke.mock.calls.map(([command]) => command)).not.toContain('update_candidate_processes');
    expect(invoke).toHaveBeenCalled();
    engine.dispose();
  });
});

describe('embedded address (live)', () => {
  it('shows a saved link at once, keeps it through records without one and follows records with one', async () => {
    const { engine, records } = open(CANDIDATE, record());
    engine.start();
    await settle();
    expect(engine.getState().embeddedUrl).toBeNull();

    engine.showEmbeddedUrl('https://pad.example/');
    records.put('S', record({ name: 'renamed' }));
    await settle();
    expect(engine.getState().embeddedUrl).toBe('https://pad.example/');

    records.put('S', record({ embeddedUrl: 'https://forms.example/' }));
    await settle();
    expect(engine.getState().embeddedUrl).toBe('https://forms.example/');
    engine.dispose();
  });
});

it('stops every timer and listener on dispose', async () => {
  const { engine, records, invoke } = open(CANDIDATE, record());
  engine.start();
  await settle();
  engine.dispose();
  const writes = records.writes.length;
  const calls = invoke.mock.calls.length;
  await vi.advanceTimersByTimeAsync(3600_000);
  expect(records.writes.length).toBe(writes);
  expect(invoke.mock.calls.length).toBe(calls);
  expect(vi.getTimerCount()).toBe(0);
});
