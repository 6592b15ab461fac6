// The latest version of a record a page's listener delivered, for writers
// that rewrite the record on top of it. A writer that lost a race waits
// here for the listener's next delivery, which carries the winner's write,
// instead of downloading the whole record: the listener sends it anyway.
import type { Timers, TimeoutHandle } from '../lib/timers';
import type { RecordVersion } from './session-record-store';

/**
 * A won race reaches the listener within milliseconds; nothing in this
 * long means the listener is reconnecting, and the writer reads instead.
 */
export const NEXT_RECORD_WAIT_MS = 1000;

export class HeardRecord {
  #latest: RecordVersion | undefined;
  readonly #waiting = new Set<(version: RecordVersion | undefined) => void>();
  #closed = false;

  constructor(
    private readonly timers: Timers,
    private readonly waitMs = NEXT_RECORD_WAIT_MS,
  ) {}

  /** The listener's latest record; undefined before the first or once closed. */
  latest(): RecordVersion | undefined {
    return this.#closed ? undefined : this.#latest;
  }

  hear(version: RecordVersion | undefined): void {
    if (this.#closed) return;
    this.#latest = version;
    for (const resolve of [...this.#waiting]) resolve(version);
  }

  /**
   * A record heard after `tried`: the latest at once when it is already a
   * different one, otherwise the next delivery. Undefined when none comes
   * within the wait, or once closed: the writer then reads for itself.
   */
  next(tried: RecordVersion | undefined): Promise<RecordVersion | undefined> {
    if (this.#closed) return Promise.resolve(undefined);
    if (this.#latest !== undefined && this.#latest !== tried) return Promise.resolve(this.#latest);
    return new Promise((resolvePromise) => {
      let timer: TimeoutHandle | null = null;
      const resolve = (version: RecordVersion | undefined) => {
        if (timer !== null) this.timers.clearTimeout(timer);
        this.#waiting.delete(resolve);
        resolvePromise(version);
      };
      this.#waiting.add(resolve);
      timer = this.timers.setTimeout(() => resolve(undefined), this.waitMs);
    });
  }

  /** The page stopped listening: waiting writers go on without it. */
  close(): void {
    this.#closed = true;
    for (const resolve of [...this.#waiting]) resolve(undefined);
  }
}
