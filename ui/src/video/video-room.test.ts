import { describe, expect, it } from 'vitest';
import { INVALID_ROOM_JSON, roomIdOf, roomUrlFromAnswer } from './video-room';

const PREFIX = 'https://tavrel.daily.co/';

describe('the room answer', () => {
  it.each([
    ['room.url', { room: { url: `${PREFIX}abc` } }, `${PREFIX}abc`],
    ['data.room.url only', { data: { room: { url: `${PREFIX}def` } } }, `${PREFIX}def`],
    ['room.url before data.room.url', { room: { url: `${PREFIX}one` }, data: { room: { url: `${PREFIX}two` } } }, `${PREFIX}one`],
    ['a room.url that is no string, falling back', { room: { url: 7 }, data: { room: { url: `${PREFIX}two` } } }, `${PREFIX}two`],
  ])('takes %s', (_, answer, url) => {
    expect(roomUrlFromAnswer(JSON.stringify(answer), PREFIX)).toBe(url);
  });

  it.each([
    ['no URL', JSON.stringify({ error: 'quota' }), 'Invalid or missing video URL: null'],
    ['an answer that is no object', JSON.stringify('x'), 'Invalid or missing video URL: null'],
    ['a URL under another origin', JSON.stringify({ room: { url: 'https://evil.test/abc' } }), 'Invalid or missing video URL: https://evil.test/abc'],
    ['invalid JSON', '<html>502</html>', INVALID_ROOM_JSON],
  ])('refuses %s', (_, text, message) => {
    expect(() => roomUrlFromAnswer(text, PREFIX)).toThrow(message);
  });

  it.each([
    [`${PREFIX}abc`, 'abc'],
    [`${PREFIX}abc/`, ''],
  ])('takes the id of %s as %j', (url, id) => {
    expect(roomIdOf(url)).toBe(id);
  });
});
