import { describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { DashboardModel } from './dashboard-model';
import { DASHBOARD_VIEWS } from './dashboard-views';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import type { ListedSession } from '../sessions/session-record';

const NOW = Date.UTC(2025, 2, 4, 10);
const MINUTE = 60_000;
const ago = (ms: number) => Timestamp.fromMillis(NOW - ms);

function session(id: string, fields: Partial<ListedSession> = {}): ListedSession {
  return { id, userId: 'owner', status: 'waiting', name: id, createdAt: ago(5 * MINUTE), ...fields };
}

/** Stores a record as another writer would. */
function put(records: FakeSessionRecords, { id, ...record }: ListedSession): void {
  records.put(id, record);
}

function dashboard(listed: ListedSession[]) {
  const records = new FakeSessionRecords(listed);
  const lines: unknown[][] = [];
  const log = (...args: unknown[]) => void lines.push(args);
  const invoke = vi.fn(async (command: string, args?: unknown): Promise<unknown> => {
    void args;
    return command === 'generate_session_report' ? { fileName: 'report.pdf', folder: '/home/boss/Tavrel' } : undefined;
  });
  const deps = {
    user: { uid: 'owner', email: 'boss@example.test' },
    records,
    invoke: invoke as never,
    notify: vi.fn(),
    showMessageBox: vi.fn(),
    navigate: vi.fn(),
    console: { log, error: log },
    clock: { now: () => NOW },
  };
  return { model: new DashboardModel(deps), lines, ...deps, invoke };
}

const listedIds = (model: DashboardModel) => model.getState().sessions.map((s) => s.id);

function deferred() {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, resolve };
}

describe('loading the session list', () => {
  it('keeps expired and young records in query order, deletes the unexpired over an hour old, and says so', async () => {
    const { model, records, lines } = dashboard([
      session('A-young', { createdAt: ago(59 * MINUTE + 30_000) }),
      session('B-hour-old', { status: 'active', createdAt: ago(60 * MINUTE) }),
      session('C-expired-old', { status: 'expired', createdAt: ago(5 * 60 * MINUTE), expiredAt: ago(60 * MINUTE) }),
      session('D-no-created-at', { createdAt: undefined }),
      session('E-ended-old', { status: 'ended', createdAt: ago(2 * 60 * MINUTE) }),
      session('F-someone-else', { userId: 'other', createdAt: ago(2 * 60 * MINUTE) }),
    ]);
    await model.loadSessions();

    expect(listedIds(model)).toEqual(['A-young', 'C-expired-old', 'D-no-created-at']);
    expect(records.removed.sort()).toEqual(['B-hour-old', 'E-ended-old']);
    expect(model.getState().loading).toBe(false);
    expect(model.cards()[0]).toMatchObject({ badge: { label: 'Active' }, timeRemaining: '00:00:30', action: 'End' });
    expect(lines).toEqual([
      ['✅ Fetching sessions for user:', 'owner'],
      ['📦 Sessions found:', 5],
      ['🧹 Deleting expired session: B-hour-old'],
      ['🧹 Deleting expired session: E-ended-old'],
      ['📥 Remaining sessions:', model.getState().sessions],
    ]);
  });

  it.each([
    ['the query', 'recentSessionsOf' as const],
    ['the deletion of an over-age record', 'remove' as const],
  ])('reports a failure of %s in a message box and empties the list', async (_, operation) => {
    const { model, records, lines, showMessageBox } = dashboard([session('Kept'), session('Old', { createdAt: ago(2 * 60 * MINUTE) })]);
    await model.loadSessions();
    expect(listedIds(model)).toEqual(['Kept']);

    put(records, session('Old', { createdAt: ago(2 * 60 * MINUTE) }));
    records.failures.set(operation, new Error('Missing or insufficient permissions.'));
    await model.loadSessions();
    expect(showMessageBox).toHaveBeenCalledWith('Failed to fetch sessions: Missing or insufficient permissions.');
    expect(lines.at(-1)).toEqual(['🔥 Error fetching user sessions:', 'Missing or insufficient permissions.']);
    expect(model.getState()).toMatchObject({ sessions: [], loading: false });
  });
});

describe('the running sessions', () => {
  it('shows the running ones the first ten leave out above the list, which stays as it was, and counts them as running', async () => {
    const expired = Array.from({ length: 10 }, (_, index) => session(`A${index}`, { status: 'expired', createdAt: ago(90 * MINUTE) }));
    const { model } = dashboard([
      ...expired,
      session('B-listed-never'),
      session('Z-running', { status: 'active' }),
      session('Z-old', { createdAt: ago(61 * MINUTE) }),
    ]);
    await model.loadSessions();
    expect(listedIds(model)).toEqual(expired.map((s) => s.id));
    // The one past its hour is over: left out, and removed once the list shows it.
    expect(model.getState().running.map((s) => s.id)).toEqual(['B-listed-never', 'Z-running']);
    expect(model.runningCards().map((card) => card.id)).toEqual(['B-listed-never', 'Z-running']);
    expect(model.isBlocked('create-session')).toBe(true);
  });

  it('leaves out of it what the list shows already', async () => {
    const { model } = dashboard([session('A-running', { status: 'active' }), session('B-expired', { status: 'expired' })]);
    await model.loadSessions();
    expect(model.getState().running).toEqual([]);
  });
});

describe('opening the dashboard', () => {
  it('starts the 24-hour clean-up without waiting for the list', async () => {
    const { model, records, lines } = dashboard([
      session('Day-old', { status: 'expired', expiredAt: ago(25 * 60 * MINUTE) }),
      session('Fresh', { status: 'expired', expiredAt: ago(MINUTE) }),
    ]);
    const listAnswered = deferred();
    const list = records.recentSessionsOf.bind(records);
    records.recentSessionsOf = async (owner) => (await listAnswered.promise, list(owner));

    const opened = model.open();
    await vi.waitFor(() => expect(records.removed).toEqual(['Day-old']));
    expect(model.getState().loading).toBe(true);
    expect(lines).toContainEqual(['Auto-deleted 1 expired sessions']);

    listAnswered.resolve();
    await opened;
    expect(listedIds(model)).toEqual(['Fresh']);
  });
});

describe('evidence kept before the clean-up removes a record', () => {
  const flaggedEntry = {
    userId: 'c1',
    email: 'ann@example.test',
    joined: true,
    suspiciousProcessHistory: [{ pid: '7', name: 'cluely', detectedAt: ago(MINUTE), sessionId: 'X', candidateId: 'c1' }],
  };

  it.each([
    ['over its hour, on the list load', session('Old-flagged', { createdAt: ago(2 * 60 * MINUTE), candidates: [flaggedEntry] })],
    ['expired a day ago, on the clean-up', session('Day-old-flagged', { status: 'expired', expiredAt: ago(25 * 60 * MINUTE), candidates: [flaggedEntry] })],
  ])('saves the report of a flagged session %s, then removes it and says where', async (_, flagged) => {
    const { model, records, invoke, notify } = dashboard([flagged, session('Old-clean', { createdAt: ago(2 * 60 * MINUTE) })]);
    await model.open();
    expect(records.removed.sort()).toEqual([flagged.id, 'Old-clean'].sort());
    const reports = invoke.mock.calls.filter(([command]) => command === 'generate_session_report');
    expect(reports).toHaveLength(1);
    expect(reports[0][1]).toMatchObject({ sessionId: flagged.id, report: { title: `Session report - ${flagged.id}` } });
    expect(notify).toHaveBeenCalledWith(
      'Evidence Kept',
      `The report of "${flagged.id}" was saved at /home/boss/Tavrel/report.pdf before the session was removed.`,
    );
  });

  it('keeps the record when its report cannot be saved', async () => {
    const flagged = session('Old-flagged', { createdAt: ago(2 * 60 * MINUTE), candidates: [flaggedEntry] });
    const { model, records, invoke, lines } = dashboard([flagged]);
    invoke.mockRejectedValue(new Error('disk full'));
    await model.loadSessions();
    expect(records.removed).toEqual([]);
    expect(records.record('Old-flagged')).toBeDefined();
    expect(lines).toContainEqual(['Error keeping the evidence of a session before removing it; it stays:', 'Old-flagged', new Error('disk full')]);
  });
});

describe('the side bar', () => {
  it('refuses the create and join views while a listed session has not finished, and only those', async () => {
    const { model, records } = dashboard([session('Running', { createdAt: ago(2 * MINUTE) })]);
    await model.loadSessions();
    for (const { view, blockedWhileSessionRuns } of DASHBOARD_VIEWS) {
      model.selectView('dashboard');
      model.selectView(view);
      expect(model.getState().view, view).toBe(blockedWhileSessionRuns ? 'dashboard' : view);
    }

    for (const status of ['expired', 'ended']) {
      put(records, session('Running', { status }));
      await model.loadSessions();
      model.selectView('join-session');
      expect(model.getState().view, status).toBe('join-session');
    }
  });

  it('collapses and expands', () => {
    const { model } = dashboard([]);
    model.toggleCollapsed();
    expect(model.getState().collapsed).toBe(true);
    model.toggleCollapsed();
    expect(model.getState().collapsed).toBe(false);
  });
});

describe('End, Delete and View on a card', () => {
  it('ends a running session as a manual expiry by the user, tells the user and lists again', async () => {
    const { model, records, notify } = dashboard([session('Running')]);
    await model.loadSessions();
    const ending = model.endSession('Running');
    expect(model.getState().busySessionId).toBe('Running');
    await ending;

    const [{ sessionId, fields }] = records.writes;
    expect(sessionId).toBe('Running');
    expect(fields).toEqual({
      status: 'expired',
      expiredAt: Timestamp.fromMillis(NOW),
      lastUpdate: Timestamp.fromMillis(NOW),
      endedBy: 'owner',
      manuallyExpired: true,
    });
    expect(notify).toHaveBeenCalledWith('Session Expired', 'Session will auto-delete in 24 hours.');
    expect(records.recentCalls).toBe(2);
    expect(model.getState().busySessionId).toBeNull();
  });

  it('deletes an expired session, tells the user and lists again', async () => {
    const { model, records, notify } = dashboard([session('Done', { status: 'expired' })]);
    await model.loadSessions();
    await model.deleteSession('Done');
    expect(records.removed).toEqual(['Done']);
    expect(notify).toHaveBeenCalledWith('Session Deleted', 'Expired session removed.');
    expect(model.getState()).toMatchObject({ sessions: [], busySessionId: null });
  });

  it('reports failures with an error notification and leaves the list as it was', async () => {
    const { model, records, notify, lines } = dashboard([session('Running'), session('Done', { status: 'expired' })]);
    await model.loadSessions();
    records.failures.set('update', new Error('offline'));
    await model.endSession('Running');
    records.failures.set('remove', new Error('offline'));
    await model.deleteSession('Done');

    expect(notify.mock.calls).toEqual([
      ['Error', 'Failed to expire session.', 'destructive'],
      ['Error', 'Failed to delete session.', 'destructive'],
    ]);
    expect(lines.slice(-2).map(([line]) => line)).toEqual(['Error expiring session:', 'Error deleting session:']);
    expect(records.recentCalls).toBe(1);
    expect(model.getState()).toMatchObject({ busySessionId: null });
    expect(listedIds(model)).toEqual(['Done', 'Running']);
  });

  it('moves the busy mark to the card started last; the first to finish clears it', async () => {
    const { model, records } = dashboard([session('Running'), session('Done', { status: 'expired' })]);
    await model.loadSessions();
    const written = deferred();
    vi.spyOn(records, 'update').mockImplementationOnce(() => written.promise);

    const ending = model.endSession('Running');
    expect(model.getState().busySessionId).toBe('Running');
    const deleting = model.deleteSession('Done');
    expect(model.getState().busySessionId).toBe('Done');
    await deleting;
    expect(model.getState().busySessionId).toBeNull();
    written.resolve();
    await ending;
    expect(model.getState().busySessionId).toBeNull();
  });

  it("opens a session's live monitor", () => {
    const { model, navigate } = dashboard([]);
    model.viewSession('AbCdEfGhIjKl');
    expect(navigate).toHaveBeenCalledWith('/monitor/AbCdEfGhIjKl');
  });
});
