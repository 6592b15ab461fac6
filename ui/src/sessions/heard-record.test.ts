import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { globalTimers } from '../lib/timers';
import { HeardRecord, NEXT_RECORD_WAIT_MS } from './heard-record';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('HeardRecord', () => {
  const [first, second] = [{ v: 1 }, { v: 2 }];

  it('hands a writer that lost a race the record heard since it started, at once', async () => {
    const heard = new HeardRecord(globalTimers);
    heard.hear(first);
    // The winner's record arrived before the loser's answer did.
    heard.hear(second);
    expect(await heard.next(first)).toBe(second);
  });

  it('otherwise waits for the next record, and gives up after the wait or when closed', async () => {
    const heard = new HeardRecord(globalTimers);
    heard.hear(first);
    const next = heard.next(first);
    heard.hear(second);
    expect(await next).toBe(second);

    const silent = heard.next(second);
    await vi.advanceTimersByTimeAsync(NEXT_RECORD_WAIT_MS);
    expect(await silent).toBeUndefined();

    const closing = heard.next(second);
    heard.close();
    expect(await closing).toBeUndefined();
    expect(heard.latest()).toBeUndefined();
  });
});
