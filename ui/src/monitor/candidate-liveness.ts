// Whether a candidate's page is still sending. Every candidate entry carries
// the `lastUpdate` its page wrote; a page that was closed, crashed or lost
// its network leaves the last list standing, which looks live unless the
// monitor says how old it is.
//
// The age is counted on this page's clock from the moment a new `lastUpdate`
// arrived, not from the stamp itself: the stamp is the candidate machine's
// clock, and a skew of a few seconds between the two machines would read as
// a stall (or hide one). Only a stamp seen for the first time (the monitor
// just opened on an entry that had stopped long ago) is trusted for its
// age, and never younger than now.
//
// While this page's own connection is down nothing can arrive, whatever the
// candidate does, so nobody is judged; once it is back, ages count from
// that moment, giving every page the same chance to be heard again.
import type { Timestamp } from '../documents/document-client';
import { StateStore, type Listener, type ReadableStore } from '../lib/state-store';
import { globalTimers, type IntervalHandle, type Timers, type Clock, systemClock } from '../lib/timers';

/** An update younger than this counts as live. */
export const LIVE_FOR_MS = 5000;
/** From this age on the monitor raises an alert above the lists. */
export const ALERT_AFTER_MS = 15000;
export const LIVENESS_TICK_MS = 1000;

export type Liveness = { state: 'live' } | { state: 'stalled'; seconds: number; alert: boolean };

export function livenessAfter(ageMillis: number): Liveness {
  if (ageMillis < LIVE_FOR_MS) return { state: 'live' };
  return { state: 'stalled', seconds: Math.floor(ageMillis / 1000), alert: ageMillis >= ALERT_AFTER_MS };
}

export function livenessText(liveness: Liveness): string {
  return liveness.state === 'live' ? 'Live' : `No update for ${liveness.seconds} s`;
}

export function stalledAlertText(email: string, seconds: number): string {
  return `${email || 'The candidate'}: processes last arrived ${seconds} s ago. The lists show that last copy; the candidate's page may be closed or offline.`;
}

/** What the tracker needs of a candidate entry. */
export interface UpdatingEntry {
  userId: string;
  lastUpdate?: Timestamp;
}

export interface LivenessDependencies {
  timers?: Timers;
  clock?: Clock;
}

interface Arrival {
  stamp: number;
  arrivedAt: number;
}

/**
 * Remembers when each candidate's latest update arrived and ticks once a
 * second while started, so a screen reading it redraws the growing age.
 */
export class CandidateLiveness implements ReadableStore<number> {
  private readonly timers: Timers;
  private readonly clock: Clock;
  private readonly arrivals = new Map<string, Arrival>();
  private readonly ticks: StateStore<number>;
  private ticker: IntervalHandle | null = null;
  private viewerOffline = false;
  private countFrom = 0;

  constructor(deps: LivenessDependencies = {}) {
    this.timers = deps.timers ?? globalTimers;
    this.clock = deps.clock ?? systemClock;
    this.ticks = new StateStore(this.clock.now());
  }

  /** The time of the last tick; a changing value for screens to redraw on. */
  readonly getState = (): number => this.ticks.getState();

  readonly subscribe = (listener: Listener): (() => void) => this.ticks.subscribe(listener);

  open(): void {
    if (this.ticker !== null) return;
    this.ticker = this.timers.setInterval(() => this.ticks.set(this.clock.now()), LIVENESS_TICK_MS);
  }

  close(): void {
    if (this.ticker !== null) this.timers.clearInterval(this.ticker);
    this.ticker = null;
  }

  /** Notes the entries' stamps; the same entries again change nothing, so a screen may call it on every draw. */
  observe(entries: readonly UpdatingEntry[]): void {
    const now = this.clock.now();
    for (const entry of entries) {
      if (!entry.lastUpdate) continue;
      const stamp = entry.lastUpdate.toMillis();
      const known = this.arrivals.get(entry.userId);
      if (known?.stamp === stamp) continue;
      this.arrivals.set(entry.userId, { stamp, arrivedAt: known ? now : Math.min(stamp, now) });
    }
  }

  /** Whether this page's own connection is up; the same value again changes nothing. */
  viewerConnected(connected: boolean): void {
    if (!connected) this.viewerOffline = true;
    else if (this.viewerOffline) {
      this.viewerOffline = false;
      this.countFrom = this.clock.now();
    }
  }

  /** Null for an entry that never wrote an update, or while this page is offline: nothing to judge. */
  of(entry: UpdatingEntry): Liveness | null {
    this.observe([entry]);
    const arrival = this.arrivals.get(entry.userId);
    if (!arrival || this.viewerOffline) return null;
    return livenessAfter(this.clock.now() - Math.max(arrival.arrivedAt, this.countFrom));
  }
}
