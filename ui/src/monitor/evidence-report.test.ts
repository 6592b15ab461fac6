import { describe, expect, it } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { evidenceReport, type ReportedSession } from './evidence-report';

const at = (iso: string) => Timestamp.fromMillis(Date.parse(iso));
const flagged = (name: string, pid: string, iso: string) => ({ name, pid, detectedAt: at(iso), sessionId: 'S', candidateId: 'c1' });

// An ended session with two candidates: one flagged twice (recorded in
// detection order, not name or pid order), one with a non-Latin address
// and no history at all.
const RECORD: ReportedSession = {
  name: 'Backend — 面接',
  userId: 'owner1',
  status: 'expired',
  manuallyExpired: true,
  createdAt: at('2025-03-04T10:00:00Z'),
  monitoringStartedAt: at('2025-03-04T10:01:30Z'),
  expiredAt: at('2025-03-04T10:40:00Z'),
  endedBy: 'owner1',
  candidateUserId: 'c1',
  candidateJoinedAt: at('2025-03-04T10:01:00Z'),
  customSuspiciousApps: ['discord', 'slack'],
  candidates: [
    {
      userId: 'c1',
      email: 'ann@example.test',
      joined: true,
      lastUpdate: at('2025-03-04T10:39:59Z'),
      processes: [{ pid: '1', name: '/sbin/launchd' }],
      suspiciousProcessHistory: [
        flagged('/Applications/Discord.app/Contents/MacOS/Discord', '900', '2025-03-04T10:05:00Z'),
        flagged('/Applications/Cluely.app/Contents/MacOS/Cluely', '4242', '2025-03-04T10:12:34Z'),
      ],
      integrityHistory: [
        {
          key: 'hiddenOverlay|clock-applet|77',
          kind: 'hiddenOverlay',
          severity: 'alert',
          title: 'Hidden overlay',
          process: 'clock-applet',
          pid: '77',
          evidence: 'above others, click-through',
          firstSeen: at('2025-03-04T10:06:00Z'),
        },
        {
          key: 'virtualMachine',
          kind: 'virtualMachine',
          severity: 'notice',
          title: 'Virtual machine',
          process: '',
          pid: '',
          evidence: 'kvm',
          firstSeen: at('2025-03-04T10:01:05Z'),
        },
      ],
    },
    { userId: 'c2', email: 'đặng.hương@例え.jp', joined: true, lastUpdate: at('2025-03-04T10:20:00Z') },
  ],
};

describe('the evidence report', () => {
  it('lists the session, then each candidate with its flagged history in detection order, then the custom entries', () => {
    const report = evidenceReport({ sessionId: 'S', record: RECORD, ownerEmail: 'boss@example.test', generatedAtMillis: Date.parse('2025-03-05T08:00:00Z') });
    expect(report.title).toBe('Session report - S');
    expect(report.lines.map((line) => `${line.style}: ${line.text}`)).toEqual([
      'title: Session report: Backend — 面接',
      'text: Session ID: S',
      'text: Owner: boss@example.test (owner1)',
      'text: Status: expired (ended by hand)',
      'text: Created: 2025-03-04 10:00:00 UTC',
      'text: Started: 2025-03-04 10:01:30 UTC',
      'text: Ended: 2025-03-04 10:40:00 UTC',
      'text: Ended by: the owner, boss@example.test',
      'heading: Candidates (2)',
      'heading: Candidate: ann@example.test',
      'text: User ID: c1',
      'text: Joined at: 2025-03-04 10:01:00 UTC',
      'text: Last update: 2025-03-04 10:39:59 UTC',
      'text: Processes in the last list received: 1',
      'text: Flagged processes (2), in the order they were first detected:',
      'item: /Applications/Discord.app/Contents/MacOS/Discord: PID 900, first detected 2025-03-04 10:05:00 UTC',
      'item: /Applications/Cluely.app/Contents/MacOS/Cluely: PID 4242, first detected 2025-03-04 10:12:34 UTC',
      'text: Integrity signals (2), in the order they were first seen:',
      'item: alert: Hidden overlay (clock-applet, PID 77): above others, click-through, first seen 2025-03-04 10:06:00 UTC',
      'item: notice: Virtual machine: kvm, first seen 2025-03-04 10:01:05 UTC',
      'heading: Candidate: đặng.hương@例え.jp',
      'text: User ID: c2',
      'text: Joined at: not recorded',
      'text: Last update: 2025-03-04 10:20:00 UTC',
      'text: Processes in the last list received: 0',
      'text: Flagged processes: none recorded',
      'text: Integrity signals: none recorded',
      'heading: Custom suspicious entries',
      'text: discord, slack',
      "note: Report made 2025-03-05 08:00:00 UTC. The process lists show what the candidate's machine reported to this session; a process it did not report is not in them.",
    ]);
  });

  it('says plainly what a running session without candidates has not got yet', () => {
    const record: ReportedSession = { userId: 'owner1', status: 'active', createdAt: at('2025-03-04T10:00:00Z') };
    const texts = evidenceReport({ sessionId: 'S', record, ownerEmail: null, generatedAtMillis: 0 }).lines.map((line) => line.text);
    expect(texts).toEqual(
      expect.arrayContaining([
        'Session report: Unnamed Session',
        'Owner: owner1',
        'Status: active',
        'Started: not started',
        'Ended: not ended',
        'Ended by: not ended',
        'Candidates (0)',
        'No candidate joined this session.',
        'None',
      ]),
    );
  });

  it('names who ended it: a candidate by e-mail, an unknown user by id', () => {
    const endedBy = (userId: string) =>
      evidenceReport({ sessionId: 'S', record: { ...RECORD, endedBy: userId }, ownerEmail: null, generatedAtMillis: 0 }).lines.find((line) =>
        line.text.startsWith('Ended by:'),
      )?.text;
    expect(endedBy('c2')).toBe('Ended by: the candidate đặng.hương@例え.jp');
    expect(endedBy('owner1')).toBe('Ended by: the owner (owner1)');
    expect(endedBy('someone')).toBe('Ended by: someone');
  });
});
