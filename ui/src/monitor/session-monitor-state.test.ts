import { describe, expect, it } from 'vitest';
import type { SessionRecord } from '../sessions/session-record';
import { initialMonitorState, monitorView, type MonitorState } from './session-monitor-state';

const list = [
  { pid: '1', name: '/Applications/Slack.app/Contents/MacOS/Slack' },
  { pid: '2', name: '/usr/libexec/trustd' },
  { pid: '3', name: '/opt/tools/helper --watch' },
];

function state(change: Partial<MonitorState> = {}): MonitorState {
  const session = { name: 'S', userId: 'owner', status: 'active', customSuspiciousApps: [] } as unknown as SessionRecord;
  return { ...initialMonitorState('S'), session, shownProcesses: list.map((p) => ({ ...p })), ...change };
}

describe('monitorView', () => {
  it('keeps its lists while the clock ticks and records bring the same list again', () => {
    const first = state();
    const view = monitorView(first);
    const next = { ...first, remainingSeconds: 299, shownProcesses: list.map((p) => ({ ...p })) };
    const again = monitorView(next, { state: first, view });
    expect(again.classification).toBe(view.classification);
    expect(again.showsEndingWarning).toBe(true);
  });

  it.each([
    ['a process changed', { shownProcesses: [...list.slice(0, 2), { pid: '3', name: '/opt/tools/cluely --watch' }] }],
    ['a custom entry of the viewer', { ownCustomEntries: ['helper'] }],
    ['a custom entry of the record', { session: { customSuspiciousApps: ['helper'] } as unknown as SessionRecord }],
  ])('classifies again after %s', (_, change) => {
    const first = state();
    const view = monitorView(first);
    expect(view.classification.suspicious).toEqual([]);
    const changed = monitorView(state(change), { state: first, view });
    expect(changed.classification.suspicious.map((p) => p.pid)).toEqual(['3']);
  });

  it('filters again when the search changes', () => {
    const first = state();
    const view = monitorView(first);
    expect(monitorView(state({ searchText: 'trust' }), { state: first, view }).filtered.map((p) => p.pid)).toEqual(['2']);
  });
});
