import { afterEach, describe, expect, it } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { cleanUpExpiredSessions, sameTimeDayBefore } from './expire-session';
import { FakeSessionRecords } from './fake-session-records';
import type { ListedSession } from './session-record';

const HOUR = 3600_000;
const NOW = Date.UTC(2025, 2, 4, 10);

/** The owner's expired records, as the store lists them. */
function storeOf(expired: Omit<ListedSession, 'userId' | 'status'>[], failing = false) {
  const store = new FakeSessionRecords(expired.map((record) => ({ ...record, userId: 'owner', status: 'expired' })));
  if (failing) store.failures.set('expiredSessionsOf', new Error('offline'));
  return { store, removed: store.removed };
}

function consoleLog() {
  const lines: unknown[][] = [];
  return { lines, console: { log: (...args: unknown[]) => void lines.push(args), error: (...args: unknown[]) => void lines.push(args) } };
}

describe('the 24-hour clean-up of expired sessions', () => {
  it('removes only records expired before the same time yesterday, and says how many', async () => {
    const { store, removed } = storeOf([
      { id: 'two-days', expiredAt: Timestamp.fromMillis(NOW - 48 * HOUR) },
      { id: 'a-day-and-a-minute', expiredAt: Timestamp.fromMillis(NOW - 24 * HOUR - 60_000) },
      { id: 'exactly-a-day', expiredAt: Timestamp.fromMillis(NOW - 24 * HOUR) },
      { id: 'an-hour', expiredAt: Timestamp.fromMillis(NOW - HOUR) },
      { id: 'no-expiry' },
    ]);
    const { lines, console } = consoleLog();
    expect(await cleanUpExpiredSessions(store, 'owner', { now: () => NOW }, console)).toBe(2);
    expect(removed).toEqual(['a-day-and-a-minute', 'two-days']);
    expect(lines).toEqual([['Auto-deleted 2 expired sessions']]);
  });

  it('logs nothing when nothing is old enough, and only logs a failure', async () => {
    const quiet = consoleLog();
    expect(
      await cleanUpExpiredSessions(storeOf([{ id: 'fresh', expiredAt: Timestamp.fromMillis(NOW) }]).store, 'owner', { now: () => NOW }, quiet.console),
    ).toBe(0);
    expect(quiet.lines).toEqual([]);

    const failed = consoleLog();
    expect(await cleanUpExpiredSessions(storeOf([], true).store, 'owner', { now: () => NOW }, failed.console)).toBe(0);
    expect(failed.lines[0][0]).toBe('Error during auto-cleanup:');
  });

  describe('across a daylight-saving change', () => {
    const zone = process.env.TZ;
    afterEach(() => {
      process.env.TZ = zone;
    });

    it('goes back one calendar day on the local clock, 23 or 25 hours', () => {
      process.env.TZ = 'Europe/Berlin';
      const afterSpringForward = new Date(2025, 2, 30, 12); // clocks went forward that night
      expect(afterSpringForward.getTime() - sameTimeDayBefore(afterSpringForward).getTime()).toBe(23 * HOUR);
      const afterFallBack = new Date(2025, 9, 26, 12); // and back that night
      expect(afterFallBack.getTime() - sameTimeDayBefore(afterFallBack).getTime()).toBe(25 * HOUR);
    });
  });
});
