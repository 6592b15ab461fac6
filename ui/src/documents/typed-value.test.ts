import { describe, expect, it } from 'vitest';
import { decodeValue, encodeValue, serverTimestamp } from './typed-value';
import type { Value } from './rest-types';
import { Timestamp } from './timestamp';

const march4 = new Timestamp(1741082400, 123000000); // 2025-03-04T10:00:00.123Z

describe('typed values', () => {
  it.each<[string, unknown, Value]>([
    ['null', null, { nullValue: null }],
    ['boolean', true, { booleanValue: true }],
    ['integer as int64 text', 42, { integerValue: '42' }],
    ['negative integer', -7, { integerValue: '-7' }],
    ['fraction as double', 1.5, { doubleValue: 1.5 }],
    ['integer past 2^53 as double', 2 ** 53, { doubleValue: 2 ** 53 }],
    ['NaN spelled out', NaN, { doubleValue: 'NaN' }],
    ['infinity spelled out', -Infinity, { doubleValue: '-Infinity' }],
    ['string', 'Cluely', { stringValue: 'Cluely' }],
    ['timestamp', march4, { timestampValue: '2025-03-04T10:00:00.123Z' }],
    ['empty array', [], { arrayValue: { values: [] } }],
    ['empty map', {}, { mapValue: { fields: {} } }],
    [
      'candidate entry',
      { userId: 'u1', joined: true, processes: [{ pid: '1', name: '/sbin/launchd' }], lastUpdate: march4 },
      {
        mapValue: {
          fields: {
            userId: { stringValue: 'u1' },
            joined: { booleanValue: true },
            processes: {
              arrayValue: { values: [{ mapValue: { fields: { pid: { stringValue: '1' }, name: { stringValue: '/sbin/launchd' } } } }] },
            },
            lastUpdate: { timestampValue: '2025-03-04T10:00:00.123Z' },
          },
        },
      },
    ],
  ])('%s goes to the wire and back unchanged', (_, value, wire) => {
    expect(encodeValue(value)).toEqual(wire);
    expect(decodeValue(JSON.parse(JSON.stringify(wire)) as Value)).toEqual(value);
  });

  it.each<[string, Value, unknown]>([
    ['an empty array sent as {}', { arrayValue: {} }, []],
    ['an empty map sent as {}', { mapValue: {} }, {}],
    ['an int64 sent as a JSON number', { integerValue: 5 }, 5],
    ['a big int64 text', { integerValue: '1741082400000' }, 1741082400000],
    ['the NULL_VALUE enum name', { nullValue: 'NULL_VALUE' }, null],
    ['a timestamp with an offset', { timestampValue: '2025-03-04T11:00:00.123+01:00' }, march4],
  ])('reads %s', (_, wire, value) => {
    expect(decodeValue(wire)).toEqual(value);
  });

  it('writes a Date as a timestamp', () => {
    expect(encodeValue(new Date(Date.UTC(2025, 2, 4, 10, 0, 0, 123)))).toEqual({ timestampValue: '2025-03-04T10:00:00.123Z' });
  });

  it.each([
    ['undefined', { a: undefined }],
    ['a function', { a: () => 1 }],
    ['a placeholder inside an array', { a: [serverTimestamp()] }],
    ['an invalid date', { a: new Date(NaN) }],
  ])('refuses %s, naming the field', (_, value) => {
    expect(() => encodeValue(value)).toThrow(expect.objectContaining({ code: 'invalid-argument', message: expect.stringContaining('field a') }));
  });
});
