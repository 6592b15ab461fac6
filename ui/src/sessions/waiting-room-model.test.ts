import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { NotificationKind } from '../lib/notify';
import type { SessionRecord } from './session-record';
import { globalTimers } from '../lib/timers';
import { WaitingRoomModel } from './waiting-room-model';
import { FakeSessionRecords } from './fake-session-records';

const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
const WAITING: SessionRecord = { name: 'Frontend', userId: 'owner', status: 'waiting', candidateJoined: false, sessionStarted: false };
const JOINED: SessionRecord = { ...WAITING, candidateJoined: true, candidateUserId: 'cand' };

const ID = 'AbCdEfGhIjKl';

function openRoom() {
  const records = new FakeSessionRecords();
  const events: string[] = [];
  const copies: string[] = [];
  const model = new WaitingRoomModel({
    sessionId: ID,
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
  /** Another writer stores the record (null: deletes it), and the room hears it. */
  const report = (record: SessionRecord | null) => (records.put(ID, record), seconds(0));
  const updates = () => records.writes.map((write) => write.fields);
  return { model, records, events, copies, seconds, report, updates };
}

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('listening', () => {
  it('loads until the first report, then holds the record or says it is missing', async () => {
    const { model, report } = openRoom();
    expect(model.getState()).toMatchObject({ loading: true, record: null, error: null });
    await report(WAITING);
    expect(model.getState()).toMatchObject({ loading: false, record: WAITING, error: null });
    await report(null);
    expect(model.getState()).toMatchObject({ record: null, error: 'Session not found.' });
    await report(WAITING);
    expect(model.getState().error).toBeNull();
  });

  it('logs a refused listener and says so', () => {
    const { model, records, events } = openRoom();
    records.refuse(ID, new Error('permission-denied'));
    expect(model.getState()).toMatchObject({ loading: false, error: 'Missing or insufficient permissions.' });
    expect(events).toEqual(['console.error Error fetching session:']);
  });

  it('stops listening and counting when the room closes', async () => {
    const { model, records, seconds, report, updates } = openRoom();
    await report(JOINED);
    model.close();
    expect(records.listenerCount(ID)).toBe(0);
    await seconds(10);
    expect(updates()).toEqual([]);
  });
});

describe('auto-start', () => {
  it('counts 5, 4, 3, 2, 1 once the candidate is in, then starts monitoring once and leaves 1.5 s later', async () => {
    const { model, events, seconds, report, updates } = openRoom();
    await report(WAITING);
    expect(model.getState().counting).toBe(false);
    await report(JOINED);
    const shown = [model.getState().countdown];
    for (let i = 0; i < 4; i++) {
      await seconds(1);
      shown.push(model.getState().countdown);
    }
    expect(shown).toEqual([5, 4, 3, 2, 1]);
    expect(model.getState().counting).toBe(true);
    expect(updates()).toEqual([]);

    await seconds(1);
    const now = Timestamp.fromMillis(T0 + 5000);
    expect(updates()).toEqual([{ status: 'active', sessionStarted: true, monitoringStartedAt: now, isActive: true, lastUpdate: now }]);
    expect(model.getState()).toMatchObject({ counting: false, starting: true });
    expect(events).toEqual(['default: Monitoring Started / Session is now actively monitoring processes.']);
    await seconds(1.4);
    expect(events).toHaveLength(1);
    await seconds(0.1);
    expect(events.at(-1)).toBe('navigate /monitor/AbCdEfGhIjKl');
    await seconds(10);
    expect(updates()).toHaveLength(1);
  });

  it('starts once when pressed during the countdown', async () => {
    const { model, seconds, report, updates } = openRoom();
    await report(JOINED);
    await seconds(2);
    await Promise.all([model.startMonitoring(), model.startMonitoring()]);
    await seconds(10);
    expect(updates()).toHaveLength(1);
  });

  it('never counts for a session already started', async () => {
    const { model, report } = openRoom();
    await report({ ...JOINED, sessionStarted: true, status: 'active' });
    expect(model.getState().counting).toBe(false);
  });

  it('stays cancelled through changes that leave both flags as they are, and counts again when they change', async () => {
    const { model, seconds, report, updates } = openRoom();
    await report(JOINED);
    await seconds(1);
    model.cancelCountdown();
    expect(model.getState()).toMatchObject({ counting: false, countdown: 0 });
    await report({ ...JOINED, name: 'Renamed', candidates: [] });
    await seconds(10);
    expect(model.getState().counting).toBe(false);
    expect(updates()).toEqual([]);

    await report({ ...JOINED, candidateJoined: false });
    await report(JOINED);
    expect(model.getState()).toMatchObject({ counting: true, countdown: 5 });
  });

  it('reports a failed start and lets the owner try again', async () => {
    const { model, records, events, seconds, report, updates } = openRoom();
    await report(WAITING);
    records.failures.set('update', new Error('unavailable'));
    await model.startMonitoring();
    expect(events).toEqual(['console.error Error starting monitoring:', 'destructive: Error / Failed to start monitoring. Please try again.']);
    expect(model.getState().starting).toBe(false);
    await model.startMonitoring();
    await seconds(1.5);
    expect(updates()).toHaveLength(1);
    expect(events.at(-1)).toBe('navigate /monitor/AbCdEfGhIjKl');
  });
});

describe('the other buttons', () => {
  it('copies the session id and shows the check mark for 2 seconds', async () => {
    const { model, events, copies, seconds } = openRoom();
    await model.copySessionId();
    expect(copies).toEqual(['AbCdEfGhIjKl']);
    expect(events).toEqual(['default: Copied! / Session ID copied to clipboard']);
    expect(model.getState().copied).toBe(true);
    await seconds(2);
    expect(model.getState().copied).toBe(false);
  });

  it('goes back to the dashboard without starting the countdown’s start', async () => {
    const { model, events, seconds, report, updates } = openRoom();
    await report(JOINED);
    model.backToDashboard();
    await seconds(10);
    expect(events).toEqual(['navigate /dashboard']);
    expect(updates()).toEqual([]);
  });
});
