// A join record per user, session and local calendar day.

/**
 * The device's local date as "Tue Mar 04 2025": English three-letter weekday
 * and month, two-digit day, four-digit year. toDateString() is defined by
 * the language to write exactly this, whatever the device's locale.
 */
export function joinDay(date: Date): string {
  return date.toDateString();
}

export function joinRecordId(userId: string, sessionId: string, day: string): string {
  return `${userId}_${sessionId}_${day}`;
}
