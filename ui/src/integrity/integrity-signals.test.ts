import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { CandidateEntry, IntegritySignal, SessionRecord } from '../sessions/session-record';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import { SessionMonitorEngine } from '../monitor/session-monitor-engine';
import type { MonitorViewer } from '../monitor/session-monitor-services';
import { type CheckedSignal, integrityRows, newIntegrityHistory, signalsSeen } from './integrity-signals';

const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
const at = (ms: number) => Timestamp.fromMillis(ms);
const OWNER: MonitorViewer = { uid: 'owner', email: 'boss@example.test' };
const CANDIDATE: MonitorViewer = { uid: 'cand', email: 'ann@example.test' };

const checked = (key: string, severity = 'alert'): CheckedSignal => ({
  key,
  kind: key.split('|')[0],
  severity,
  title: key,
  process: 'p',
  pid: '7',
  evidence: 'e',
});
const seen = (key: string, ms: number, severity = 'alert'): IntegritySignal => ({ ...checked(key, severity), firstSeen: at(ms) });

describe('integrity signals', () => {
  it('keeps the moment a signal was first seen for as long as the machine shows it', () => {
    const earlier = [seen('hiddenOverlay|a|1', T0)];
    expect(signalsSeen([checked('hiddenOverlay|a|1'), checked('virtualMachine', 'notice')], earlier, at(T0 + 5000))).toEqual([
      seen('hiddenOverlay|a|1', T0),
      seen('virtualMachine', T0 + 5000, 'notice'),
    ]);
  });

  it('adds to the history what it does not hold yet, never a state such as typing', () => {
    const entry: CandidateEntry = {
      userId: 'cand',
      email: '',
      joined: true,
      integritySignals: [seen('hiddenOverlay|a|1', T0), seen('remoteAccess|AnyDesk', T0, 'warning'), seen('typingNow', T0, 'state')],
      integrityHistory: [seen('hiddenOverlay|a|1', T0 - 1000)],
    };
    expect(newIntegrityHistory(entry).map((s) => s.key)).toEqual(['remoteAccess|AnyDesk']);
  });

  it('draws what the machine shows now, most severe first, then what it showed earlier', () => {
    const entry: CandidateEntry = {
      userId: 'cand',
      email: '',
      joined: true,
      integritySignals: [seen('typingNow', T0, 'state'), seen('severalDisplays', T0, 'notice'), seen('hiddenOverlay|a|1', T0)],
      integrityHistory: [seen('remoteServer|VNC', T0, 'warning'), seen('hiddenOverlay|a|1', T0)],
    };
    expect(integrityRows(entry).map(({ signal, live }) => `${signal.key} ${live ? 'now' : 'earlier'}`)).toEqual([
      'hiddenOverlay|a|1 now',
      'severalDisplays now',
      'typingNow now',
      'remoteServer|VNC earlier',
    ]);
    expect(integrityRows(null)).toEqual([]);
  });
});

describe('integrity signals through the monitor engine', () => {
  beforeEach(() => vi.useFakeTimers({ now: T0 }));
  afterEach(() => vi.useRealTimers());

  function open(viewer: MonitorViewer, initial: SessionRecord, answer: () => unknown) {
    const records = new FakeSessionRecords();
    records.put('S', initial);
    const invoke = vi.fn(async (command: string, _args?: Record<string, unknown>): Promise<unknown> => {
      if (command === 'list_processes') return [{ pid: '1', name: '/bin/zsh' }];
      if (command === 'check_integrity') return answer();
      throw `unknown command ${command}`;
    });
    const catalog = { version: 'test-1', tools: [] };
    const knownTools = vi.fn(async () => catalog);
    const lines: unknown[][] = [];
    const engine = new SessionMonitorEngine({
      sessionId: 'S',
      viewer,
      kind: 'live',
      records,
      invoke: invoke as never,
      notify: () => {},
      navigate: () => {},
      console: { log: () => {}, error: (...data) => lines.push(data) },
      knownTools,
    });
    return { engine, records, invoke, knownTools, catalog, lines };
  }

  const base = (fields: Partial<SessionRecord> = {}): SessionRecord => ({
    userId: 'owner',
    status: 'waiting',
    expectedCandidateEmail: 'ann@example.test',
    createdAt: at(T0),
    ...fields,
  });
  const own = (records: FakeSessionRecords, uid = 'cand') => records.record('S')!.candidates!.find((c) => c.userId === uid)!;

  it("writes the candidate's signals with its processes, asks with the catalog fetched once, and keeps first-seen times", async () => {
    let signals = [checked('hiddenOverlay|clock-applet|77')];
    const { engine, records, invoke, knownTools, catalog } = open(CANDIDATE, base(), () => ({ catalogVersion: 'test-1', signals }));
    engine.start();
    await vi.advanceTimersByTimeAsync(1000);
    expect(own(records).integritySignals).toEqual([seen('hiddenOverlay|clock-applet|77', T0 + 1000)]);
    signals = [checked('hiddenOverlay|clock-applet|77'), checked('virtualMachine', 'notice')];
    await vi.advanceTimersByTimeAsync(1000);
    expect(own(records).integritySignals).toEqual([seen('hiddenOverlay|clock-applet|77', T0 + 1000), seen('virtualMachine', T0 + 2000, 'notice')]);
    expect(own(records).processes).toEqual([{ pid: '1', name: '/bin/zsh' }]);
    expect(knownTools).toHaveBeenCalledTimes(1);
    const asked = invoke.mock.calls.filter(([command]) => command === 'check_integrity').map(([, args]) => args);
    expect(asked.at(-1)).toEqual({ catalog });
    engine.dispose();
  });

  it('still uploads the processes when the check fails, leaving the signals as they were', async () => {
    const { engine, records, lines } = open(CANDIDATE, base(), () => Promise.reject('unknown command check_integrity'));
    engine.start();
    await vi.advanceTimersByTimeAsync(1000);
    expect(own(records).processes).toEqual([{ pid: '1', name: '/bin/zsh' }]);
    expect(own(records).integritySignals).toBeUndefined();
    expect(lines).toContainEqual(['Failed to check integrity:', 'unknown command check_integrity']);
    engine.dispose();
  });

  it("records the owner's history of signals once each, without calling the processes suspicious", async () => {
    const entry: CandidateEntry = {
      userId: 'cand',
      email: 'ann@example.test',
      joined: true,
      processes: [{ pid: '1', name: '/bin/zsh' }],
      integritySignals: [seen('hiddenOverlay|clock-applet|77', T0), seen('typingNow', T0, 'state')],
    };
    const { engine, records } = open(OWNER, base({ candidates: [entry] }), () => null);
    engine.start();
    await vi.advanceTimersByTimeAsync(200);
    expect(own(records).integrityHistory).toEqual([seen('hiddenOverlay|clock-applet|77', T0)]);
    expect(records.record('S')!.hasSuspiciousActivity).toBeUndefined();

    // The overlay closes: the live signal goes, the history stays.
    await records.update('S', { candidates: [{ ...own(records), integritySignals: [seen('remoteServer|VNC', T0 + 3000, 'warning')] }] });
    await vi.advanceTimersByTimeAsync(200);
    expect(own(records).integrityHistory!.map((s) => s.key)).toEqual(['hiddenOverlay|clock-applet|77', 'remoteServer|VNC']);
    expect(integrityRows(own(records)).map(({ signal, live }) => `${signal.key} ${live}`)).toEqual([
      'remoteServer|VNC true',
      'hiddenOverlay|clock-applet|77 false',
    ]);
    engine.dispose();
  });
});
