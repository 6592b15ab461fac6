import { describe, expect, it } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { dismissalChange, historyCounts } from './history-dismissals';

const at = Timestamp.fromMillis(Date.UTC(2025, 2, 4, 10));
const entry = (pid: string) => ({ name: '/usr/bin/kworker', pid, detectedAt: at, sessionId: 'S', candidateId: 'c1' });
const earlier = { candidateId: 'c1', name: '/usr/bin/kworker', pid: '1', dismissedAt: at, dismissedBy: 'owner' };

describe('dismissing history entries', () => {
  it('adds a mark after the earlier ones, once per candidate, name and pid', () => {
    const record = { dismissedHistory: [earlier] };
    expect(dismissalChange(record, 'c1', entry('1'), 'owner', at)).toBeNull();
    expect(dismissalChange(record, 'c1', entry('2'), 'owner', at)).toEqual({
      dismissedHistory: [earlier, { ...earlier, pid: '2' }],
      lastUpdate: at,
    });
    // The same process seen on another candidate's machine is theirs to judge apart.
    expect(dismissalChange(record, 'c2', entry('1'), 'owner', at)?.dismissedHistory).toHaveLength(2);
  });

  it('counts standing and dismissed entries apart', () => {
    const candidate = { userId: 'c1', email: '', joined: true, suspiciousProcessHistory: [entry('1'), entry('2'), entry('3')] };
    expect(historyCounts({ dismissedHistory: [earlier] }, candidate)).toEqual({ standing: 2, dismissed: 1 });
    expect(historyCounts(null, candidate)).toEqual({ standing: 3, dismissed: 0 });
  });
});
