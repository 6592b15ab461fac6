import { describe, expect, it } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { displayNameOf, initialsOf } from './dashboard-views';
import type { ListedSession } from '../sessions/session-record';
import { sessionCard } from './session-card-facts';

const NOW = Date.UTC(2025, 2, 4, 10);
const MINUTE = 60_000;
const created = (minutesAgo: number) => Timestamp.fromMillis(NOW - minutesAgo * MINUTE);
const CLUELY = { pid: '7', name: '/Applications/Cluely.app/Contents/MacOS/Cluely' };

describe('a session card', () => {
  it.each<[string, Partial<ListedSession>, string, string, 'End' | 'Delete' | null]>([
    ['waiting inside its hour', { status: 'waiting', createdAt: created(10) }, 'Active', 'blue', 'End'],
    ['suspicious but running', { status: 'active', createdAt: created(10), hasSuspiciousActivity: true }, 'Active', 'blue', 'End'],
    ['expired by the countdown', { status: 'expired', autoExpired: true, manuallyExpired: true }, 'Auto-expired', 'grey', 'Delete'],
    ['ended by hand', { status: 'expired', manuallyExpired: true }, 'Manually expired', 'grey', 'Delete'],
    ['expired without a flag', { status: 'expired', createdAt: created(10) }, 'Expired', 'grey', 'Delete'],
    ['past its hour and suspicious', { status: 'active', createdAt: created(61), processes: [CLUELY] }, 'Suspicious', 'red', null],
    ['without a creation time', { status: 'waiting' }, 'Ended', 'grey', null],
    ['ended', { status: 'ended', createdAt: created(10) }, 'Ended', 'grey', null],
  ])('%s: badge %s', (_, fields, label, tone, action) => {
    expect(sessionCard({ id: 'S', ...fields }, NOW)).toMatchObject({ badge: { label, tone }, action });
  });

  it('names, dates and counts the session', () => {
    expect(sessionCard({ id: 'S', status: 'active', createdAt: created(3), processes: [CLUELY, CLUELY], suspiciousProcessHistory: [{}] }, NOW)).toEqual({
      id: 'S',
      name: 'Unnamed Session',
      suspicious: true,
      badge: { label: 'Active', tone: 'blue' },
      created: '3 minutes ago',
      processes: 2,
      suspiciousProcesses: 1,
      timeRemaining: '00:57:00',
      action: 'End',
    });
    const later = sessionCard({ id: 'S', name: 'Frontend', createdAt: Timestamp.fromMillis(NOW + 90 * MINUTE) }, NOW);
    expect(later).toMatchObject({ name: 'Frontend', created: 'in about 2 hours', suspicious: false, processes: 0 });
    expect(sessionCard({ id: 'S' }, NOW).created).toBe('Unknown time');
  });
});

describe("a session card's counts", () => {
  const seen = (pid: string) => ({ pid, name: `/usr/bin/tool-${pid}` });
  const flagged = (pid: string) => ({ ...CLUELY, pid, detectedAt: created(1), sessionId: 'S', candidateId: 'c' });
  it.each<[string, Partial<ListedSession>, number, number]>([
    ['nothing recorded', {}, 0, 0],
    ['the top-level lists alone', { processes: [CLUELY], suspiciousProcessHistory: [{}] }, 1, 1],
    [
      "the candidates' latest lists and their histories",
      {
        processes: [],
        suspiciousProcessHistory: [],
        candidates: [
          { userId: 'a', email: 'a@x.io', joined: true, processes: [seen('1'), seen('2'), CLUELY], suspiciousProcessHistory: [flagged('7')] },
          { userId: 'b', email: 'b@x.io', joined: true },
          { userId: 'c', email: 'c@x.io', joined: true, processes: [seen('3')], suspiciousProcessHistory: [flagged('8'), flagged('9')] },
        ],
      },
      4,
      3,
    ],
  ])('counts %s', (_, fields, processes, suspiciousProcesses) => {
    expect(sessionCard({ id: 'S', status: 'expired', ...fields }, NOW)).toMatchObject({ processes, suspiciousProcesses });
  });
});

describe("the user's name and initials", () => {
  it.each([
    [{ displayName: 'Ada King Lovelace', email: 'ada@x.io' }, 'Ada King Lovelace', 'AK'],
    [{ displayName: null, email: 'grace.hopper@x.io' }, 'grace.hopper', 'G'],
    [{ displayName: '', email: null }, 'User', 'U'],
  ])('%o → %s, %s', (user, name, initials) => {
    expect(displayNameOf(user)).toBe(name);
    expect(initialsOf(name)).toBe(initials);
  });
});
