import { FirestoreError } from './firestore-error';

// The store keeps instants from 0001-01-01 to 9999-12-31 with nanosecond
// precision; JavaScript's Date has only milliseconds, so a Timestamp carries
// whole seconds and the nanoseconds past them.
const MIN_SECONDS = -62135596800;
const MAX_SECONDS = 253402300799;

const RFC3339 = /^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$/;

function invalid(message: string): FirestoreError {
  return new FirestoreError('invalid-argument', message);
}

export class Timestamp {
  constructor(
    readonly seconds: number,
    readonly nanoseconds: number,
  ) {
    if (!Number.isInteger(nanoseconds) || nanoseconds < 0 || nanoseconds >= 1e9) throw invalid(`Timestamp nanoseconds out of range: ${nanoseconds}`);
    if (!Number.isInteger(seconds) || seconds < MIN_SECONDS || seconds > MAX_SECONDS) throw invalid(`Timestamp seconds out of range: ${seconds}`);
  }

  static now(): Timestamp {
    return Timestamp.fromMillis(Date.now());
  }

  static fromDate(date: Date): Timestamp {
    return Timestamp.fromMillis(date.getTime());
  }

  static fromMillis(millis: number): Timestamp {
    const seconds = Math.floor(millis / 1000);
    return new Timestamp(seconds, Math.floor((millis - seconds * 1000) * 1e6));
  }

  /** Reads an RFC 3339 date-time with any offset and up to nine fraction digits. */
  static fromRfc3339(text: string): Timestamp {
    const m = RFC3339.exec(text);
    if (!m) throw invalid(`Not an RFC 3339 timestamp: ${text}`);
    const [year, month, day, hour, minute, second] = m.slice(1, 7).map(Number);
    const date = new Date(0);
    // setUTCFullYear rather than Date.UTC, which reads years below 100 as 19xx.
    date.setUTCFullYear(year, month - 1, day);
    date.setUTCHours(hour, minute, second, 0);
    if (date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day || hour > 23 || minute > 59 || second > 59)
      throw invalid(`Not a valid date-time: ${text}`);
    const offsetMinutes = m[9] ? (m[9] === '-' ? -1 : 1) * (Number(m[10]) * 60 + Number(m[11])) : 0;
    const nanoseconds = m[7] ? Number(m[7].padEnd(9, '0')) : 0;
    return new Timestamp(date.getTime() / 1000 - offsetMinutes * 60, nanoseconds);
  }

  /** UTC with "Z" and the fewest of 0, 3, 6 or 9 fraction digits that hold the value exactly. */
  toRfc3339(): string {
    const base = new Date(this.seconds * 1000).toISOString().slice(0, 19);
    const n = this.nanoseconds;
    const digits = n === 0 ? 0 : n % 1e6 === 0 ? 3 : n % 1e3 === 0 ? 6 : 9;
    const fraction = digits === 0 ? '' : '.' + String(n).padStart(9, '0').slice(0, digits);
    return `${base}${fraction}Z`;
  }

  // Sub-millisecond precision survives as a fraction, as the familiar SDK does.
  toMillis(): number {
    return this.seconds * 1000 + this.nanoseconds / 1e6;
  }

  toDate(): Date {
    return new Date(this.toMillis());
  }

  isEqual(other: Timestamp): boolean {
    return this.seconds === other.seconds && this.nanoseconds === other.nanoseconds;
  }

  toString(): string {
    return `Timestamp(seconds=${this.seconds}, nanoseconds=${this.nanoseconds})`;
  }
}
