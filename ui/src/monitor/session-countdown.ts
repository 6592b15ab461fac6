// The hour a session may last, counted on the page. Two timers run: a
// one-shot for the end itself, so a page whose ticks were throttled in the
// background still ends on time, and a one-second tick for the display.
// Whichever gets there first ends the session; both are then dropped so
// the other cannot end it a second time.
import type { IntervalHandle, Timers, TimeoutHandle } from '../lib/timers';

export const COUNTDOWN_TICK_MS = 1000;

export class SessionCountdown {
  private timeout: TimeoutHandle | null = null;
  private interval: IntervalHandle | null = null;
  private remaining = 0;

  constructor(
    private readonly timers: Timers,
    private readonly onRemaining: (seconds: number) => void,
    private readonly onEnd: () => void,
  ) {}

  /** Starts over from `seconds`; at 0 the session ends at once. */
  restart(seconds: number): void {
    this.stop();
    this.remaining = seconds;
    this.onRemaining(seconds);
    if (seconds <= 0) {
      this.onEnd();
      return;
    }
    this.timeout = this.timers.setTimeout(() => this.finish(), seconds * 1000);
    this.interval = this.timers.setInterval(() => {
      this.remaining = Math.max(0, this.remaining - 1);
      this.onRemaining(this.remaining);
      if (this.remaining === 0) this.finish();
    }, COUNTDOWN_TICK_MS);
  }

  stop(): void {
    if (this.timeout !== null) this.timers.clearTimeout(this.timeout);
    if (this.interval !== null) this.timers.clearInterval(this.interval);
    this.timeout = null;
    this.interval = null;
  }

  private finish(): void {
    this.stop();
    this.onEnd();
  }
}
