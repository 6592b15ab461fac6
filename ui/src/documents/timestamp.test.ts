import { describe, expect, it } from 'vitest';
import { Timestamp } from './timestamp';

describe('Timestamp', () => {
  it.each<[string, number, number]>([
    ['1970-01-01T00:00:00Z', 0, 0],
    ['2025-03-04T10:00:00.123Z', 1741082400, 123000000],
    ['2025-03-04T10:00:00.000001Z', 1741082400, 1000],
    ['2025-03-04T10:00:00.123456789Z', 1741082400, 123456789],
    ['1969-12-31T23:59:59.999Z', -1, 999000000],
    ['0001-01-01T00:00:00Z', -62135596800, 0],
    ['9999-12-31T23:59:59.999999999Z', 253402300799, 999999999],
  ])('%s is read and written back exactly', (text, seconds, nanoseconds) => {
    const t = Timestamp.fromRfc3339(text);
    expect([t.seconds, t.nanoseconds]).toEqual([seconds, nanoseconds]);
    expect(t.toRfc3339()).toBe(text);
  });

  it.each([
    ['2025-03-04T10:00:00.5Z', '2025-03-04T10:00:00.500Z'],
    ['2025-03-04T12:30:00.25+02:30', '2025-03-04T10:00:00.250Z'],
    ['2025-03-04t09:00:00-01:00', '2025-03-04T10:00:00Z'],
  ])('%s is read as %s', (text, normalised) => {
    expect(Timestamp.fromRfc3339(text).toRfc3339()).toBe(normalised);
  });

  it.each([
    '2025-02-29T00:00:00Z',
    '2025-03-04T24:00:00Z',
    '2025-03-04 10:00:00Z',
    '2025-03-04T10:00:00',
    '2025-03-04T10:00:00.1234567890Z',
    '0000-12-31T23:59:59Z',
  ])('refuses %s', (text) => {
    expect(() => Timestamp.fromRfc3339(text)).toThrow(expect.objectContaining({ code: 'invalid-argument' }));
  });

  it('converts to and from milliseconds and dates, before the epoch too', () => {
    const t = Timestamp.fromMillis(-1);
    expect([t.seconds, t.nanoseconds]).toEqual([-1, 999000000]);
    expect(t.toMillis()).toBe(-1);
    const date = new Date(Date.UTC(2025, 2, 4, 10, 0, 0, 123));
    expect(Timestamp.fromDate(date).toDate()).toEqual(date);
    expect(new Timestamp(1, 500).toMillis()).toBe(1000.0005);
  });
});
