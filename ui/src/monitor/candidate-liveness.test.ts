import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { CandidateLiveness, livenessText, type UpdatingEntry } from './candidate-liveness';

const T0 = Date.UTC(2025, 2, 4, 10, 0, 0);
const entry = (stampMillis: number): UpdatingEntry => ({ userId: 'ann', lastUpdate: Timestamp.fromMillis(stampMillis) });
const textAfter = (tracker: CandidateLiveness, update: UpdatingEntry) => {
  const liveness = tracker.of(update);
  return liveness && { text: livenessText(liveness), alert: liveness.state === 'stalled' && liveness.alert };
};

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('candidate liveness', () => {
  it('is live under 5 s, stalled from 5 s, alarming from 15 s, and live again with the next update', () => {
    const tracker = new CandidateLiveness();
    const first = entry(T0);
    tracker.observe([first]);
    vi.advanceTimersByTime(4900);
    expect(textAfter(tracker, first)).toEqual({ text: 'Live', alert: false });
    vi.advanceTimersByTime(100);
    expect(textAfter(tracker, first)).toEqual({ text: 'No update for 5 s', alert: false });
    vi.advanceTimersByTime(9900);
    expect(textAfter(tracker, first)).toEqual({ text: 'No update for 14 s', alert: false });
    vi.advanceTimersByTime(100);
    expect(textAfter(tracker, first)).toEqual({ text: 'No update for 15 s', alert: true });
    expect(textAfter(tracker, entry(T0 + 15_000))).toEqual({ text: 'Live', alert: false });
  });

  it("counts from the arrival on this clock, so a candidate machine's skew reads neither as a stall nor as life", () => {
    const tracker = new CandidateLiveness();
    tracker.observe([entry(T0)]);
    vi.advanceTimersByTime(1000);
    // The candidate's clock runs 30 s behind: the stamp changed, so it is fresh.
    const behind = entry(T0 - 29_000);
    expect(textAfter(tracker, behind)).toEqual({ text: 'Live', alert: false });
    vi.advanceTimersByTime(6000);
    expect(textAfter(tracker, behind)).toEqual({ text: 'No update for 6 s', alert: false });
  });

  it('judges an entry seen for the first time by its stamp, never younger than now, and nothing without one', () => {
    const tracker = new CandidateLiveness();
    expect(textAfter(tracker, entry(T0 - 60_000))).toEqual({ text: 'No update for 60 s', alert: true });
    expect(textAfter(tracker, { userId: 'bob', lastUpdate: Timestamp.fromMillis(T0 + 60_000) })).toEqual({ text: 'Live', alert: false });
    expect(tracker.of({ userId: 'cleo' })).toBeNull();
  });

  it('ticks once a second while started, so the screen redraws the growing age', () => {
    const tracker = new CandidateLiveness();
    const ticks = vi.fn();
    tracker.subscribe(ticks);
    tracker.open();
    vi.advanceTimersByTime(3000);
    expect(ticks).toHaveBeenCalledTimes(3);
    tracker.close();
    vi.advanceTimersByTime(3000);
    expect(ticks).toHaveBeenCalledTimes(3);
  });
});
