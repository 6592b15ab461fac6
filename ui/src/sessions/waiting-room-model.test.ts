import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { NotificationKind } from '../lib/notify';
import type { RecordUpdate, SessionRecord } from './session-record';
import { globalTimers } from '../lib/timers';
import { WaitingRoomModel } from './waiting-room-model';

const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
const WAITING: SessionRecord = { name: 'Frontend', userId: 'owner', status: 'waiting', candidateJoined: false, sessionStarted: false };
const JOINED: SessionRecord = { ...WAITING, candidateJoined: true, candidateUserId: 'cand' };

/** A record listener the test drives by hand, and an update log. */
function fakeRecords() {
  let deliver: ((record: SessionRecord | null) => void) | null = null;
  let refuse: ((error: unknown) => void) | null = null;
  const updates: RecordUpdate[] = [];
  const records = {
    updates,
    failNext: null as unknown,
    listening: () => deliver !== null,
    report: (record: SessionRecord | null) => deliver?.(record),
    refuse: (error: unknown) => refuse?.(error),
    listen(_: string, onRecord: typeof deliver & {}, onError: typeof refuse & {}) {
      deliver = onRecord;
      refuse = onError;
      return () => {
        deliver = refuse = null;
      };
    },
    async update(_: string, fields: RecordUpdate) {
      if (records.failNext !== null) {
        const failure = records.failNext;
        records.failNext = null;
        throw failure;
      }
      updates.push(fields);
    },
  };
  return records;
}

function openRoom() {
  const records = fakeRecords();
  const events: string[] = [];
  const copies: string[] = [];
  const model = new WaitingRoomModel({
    sessionId: 'AbCdEfGhIjKl',
    monitorPath: '/monitor/AbCdEfGhIjKl',
    records,
    notify: (title: string, description: string, kind: NotificationKind = 'default') => events.push(`${kind}: ${title} / ${description}`),
    navigate: (path) => events.push(`navigate ${path}`),
    console: { error: (text: string) => events.push(`console.error ${text}`), warn: () => undefined },
    timers: globalTimers,
    clock: { now: () => Date.now() },
    copyText: async (text) => void copies.push(text),
  });
  model.open();
  const seconds = (n: number) => vi.advanceTimersByTimeAsync(n * 1000);
  return { model, records, events, copies, seconds };
}

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('listening', () => {
  it('loads until the first report, then holds the record or says it is missing', () => {
    const { model, records } = openRoom();
    expect(model.getState()).toMatchObject({ loading: true, record: null, error: null });
    records.report(WAITING);
    expect(model.getState()).toMatchObject({ loading: false, record: WAITING, error: null });
    records.report(null);
    expect(model.getState()).toMatchObject({ record: null, error: 'Session not found.' });
    records.report(WAITING);
    expect(model.getState().error).toBeNull();
  });

  it('logs a refused listener and says so', () => {
    const { model, records, events } = openRoom();
    records.refuse(new Error('permission-denied'));
    expect(model.getState()).toMatchObject({ loading: false, error: 'Missing or insufficient permissions.' });
    expect(events).toEqual(['console.error Error fetching session:']);
  });

  it('stops listening and counting when the room closes', async () => {
    const { model, records, seconds } = openRoom();
    records.report(JOINED);
    model.close();
    expect(records.listening()).toBe(false);
    await seconds(10);
    expect(records.updates).toEqual([]);
  });
});

describe('auto-start', () => {
  it('counts 5, 4, 3, 2, 1 once the candidate is in, then starts monitoring once and leaves 1.5 s later', async () => {
    const { model, records, events, seconds } = openRoom();
    records.report(WAITING);
    expect(model.getState().counting).toBe(false);
    records.report(JOINED);
    const shown = [model.getState().countdown];
    for (let i = 0; i < 4; i++) {
      await seconds(1);
      shown.push(model.getState().countdown);
    }
    expect(shown).toEqual([5, 4, 3, 2, 1]);
    expect(model.getState().counting).toBe(true);
    expect(records.updates).toEqual([]);

    await seconds(1);
    const now = Timestamp.fromMillis(T0 + 5000);
    expect(records.updates).toEqual([{ status: 'active', sessionStarted: true, monitoringStartedAt: now, isActive: true, lastUpdate: now }]);
    expect(model.getState()).toMatchObject({ counting: false, starting: true });
    expect(events).toEqual(['default: Monitoring Started / Session is now actively monitoring processes.']);
    await seconds(1.4);
    expect(events).toHaveLength(1);
    await seconds(0.1);
    expect(events.at(-1)).toBe('navigate /monitor/AbCdEfGhIjKl');
    await seconds(10);
    expect(records.updates).toHaveLength(1);
  });

  it('starts once when pressed during the countdown', async () => {
    const { model, records, seconds } = openRoom();
    records.report(JOINED);
    await seconds(2);
    await Promise.all([model.startMonitoring(), model.startMonitoring()]);
    await seconds(10);
    expect(records.updates).toHaveLength(1);
  });

  it('never counts for a session already started', async () => {
    const { model, records } = openRoom();
    records.report({ ...JOINED, sessionStarted: true, status: 'active' });
    expect(model.getState().counting).toBe(false);
  });

  it('stays cancelled through changes that leave both flags as they are, and counts again when they change', async () => {
    const { model, records, seconds } = openRoom();
    records.report(JOINED);
    await seconds(1);
    model.cancelCountdown();
    expect(model.getState()).toMatchObject({ counting: false, countdown: 0 });
    records.report({ ...JOINED, name: 'Renamed', candidates: [] });
    await seconds(10);
    expect(model.getState().counting).toBe(false);
    expect(records.updates).toEqual([]);

    records.report({ ...JOINED, candidateJoined: false });
    records.report(JOINED);
    expect(model.getState()).toMatchObject({ counting: true, countdown: 5 });
  });

  it('reports a failed start and lets the owner try again', async () => {
    const { model, records, events, seconds } = openRoom();
    records.report(WAITING);
    records.failNext = new Error('unavailable');
    await model.startMonitoring();
    expect(events).toEqual(['console.error Error starting monitoring:', 'destructive: Error / Failed to start monitoring. Please try again.']);
    expect(model.getState().starting).toBe(false);
    await model.startMonitoring();
    await seconds(1.5);
    expect(records.updates).toHaveLength(1);
    expect(events.at(-1)).toBe('navigate /monitor/AbCdEfGhIjKl');
  });
});

describe('the other buttons', () => {
  it('copies the session id and shows the check mark for 2 seconds', async () => {
    const { model, copies, events, seconds } = openRoom();
    await model.copySessionId();
    expect(copies).toEqual(['AbCdEfGhIjKl']);
    expect(events).toEqual(['default: Copied! / Session ID copied to clipboard']);
    expect(model.getState().copied).toBe(true);
    await seconds(2);
    expect(model.getState().copied).toBe(false);
  });

  it('goes back to the dashboard without starting the countdown’s start', async () => {
    const { model, records, events, seconds } = openRoom();
    records.report(JOINED);
    model.backToDashboard();
    await seconds(10);
    expect(events).toEqual(['navigate /dashboard']);
    expect(records.updates).toEqual([]);
  });
});
