// What the owner's monitor does with one received record: find the flagged
// processes its history lacks, merge them into a fresh copy of the record
// (what the transaction commits), and derive everything the screen draws
// (search filter, split, groups, counts). The history already holds every
// flagged process, as it does after the first pass, so each run reads all
// of it and writes nothing, the steady state of a long session.
import { bench, describe } from 'vitest';
import { Timestamp } from '../ui/src/documents/timestamp';
import { historyChange, newHistoryEntries } from '../ui/src/monitor/history-recording';
import { sampleProcesses } from '../ui/src/rules/sample-processes';
import { initialMonitorState, monitorView, sessionRules, shownFor } from '../ui/src/monitor/session-monitor-state';
import type { SessionRecord } from '../ui/src/sessions/session-record';

const now = Timestamp.fromMillis(Date.UTC(2025, 2, 4, 10));

for (const size of [300, 5_000]) {
  const processes = sampleProcesses(size, 42);
  const base: SessionRecord = {
    userId: 'owner',
    customSuspiciousApps: ['discord'],
    candidates: [{ userId: 'cand', email: 'c@example.test', joined: true, processes, suspiciousProcessHistory: [] }],
  };
  const rules = sessionRules({ session: base, ownCustomEntries: ['discord', 'slack'] });
  const history = newHistoryEntries(base.candidates![0], rules, 'S', now);
  const record: SessionRecord = { ...base, candidates: [{ ...base.candidates![0], suspiciousProcessHistory: history }] };
  let sink = 0;

  describe(`${size} processes (${history.length} flagged)`, () => {
    bench('history pass, nothing new', () => {
      const passRules = sessionRules({ session: record, ownCustomEntries: ['discord', 'slack'] });
      for (const entry of record.candidates!) sink += newHistoryEntries(entry, passRules, 'S', now).length;
    });

    bench('history merge into a fresh record, one new process', () => {
      const added = { pid: 'new', name: 'cluely', detectedAt: now, sessionId: 'S', candidateId: 'cand' };
      sink += historyChange(record, 'cand', [added], now) ? 1 : 0;
    });

    bench('derived view (filter, split, groups, counts)', () => {
      const state = { ...initialMonitorState('S'), session: record, role: 'owner' as const, ...shownFor(record, 'cand', 'owner', 'owner') };
      sink += monitorView(state).flaggedTotal;
    });
  });
  void sink;
}
