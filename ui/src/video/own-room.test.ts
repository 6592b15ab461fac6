import { describe, expect, it, vi } from 'vitest';
import { isOwnRoom, mintRoomJoinLink, roomMediaListener, roomTokenResponder } from './own-room';

const ROOM = 'https://127.0.0.1/rooms/abc123';

describe('own rooms', () => {
  it.each([
    [ROOM, true],
    ['https://127.0.0.1/rooms/', false],
    ['https://127.0.0.1/rooms/abc/enter', false],
    ['https://127.0.0.1:8443/rooms/abc', false],
    ['https://tavrel.daily.co/abc', false],
    ['not a url', false],
  ])('%s is an own room: %s', (url, own) => {
    expect(isOwnRoom(url, 'https://127.0.0.1')).toBe(own);
  });

  it("hears whether the call's media connects from the room frame alone", () => {
    const frame = {};
    const heard: boolean[] = [];
    const listen = roomMediaListener(
      () => frame,
      ROOM,
      (connected) => heard.push(connected),
    );
    const from = (source: object, origin: string, data: unknown) => listen({ source: source as MessageEventSource, origin, data });
    from({}, 'https://127.0.0.1', { type: 'tavrel-room-media', connected: false });
    from(frame, 'https://evil.example.test', { type: 'tavrel-room-media', connected: false });
    from(frame, 'https://127.0.0.1', { type: 'tavrel-room-media', connected: 'no' });
    expect(heard).toEqual([]);
    from(frame, 'https://127.0.0.1', { type: 'tavrel-room-media', connected: false });
    from(frame, 'https://127.0.0.1', { type: 'tavrel-room-media', connected: true });
    expect(heard).toEqual([false, true]);
  });

  it("answers only the room frame's ready, only to the room's origin", async () => {
    const frame = { postMessage: vi.fn() };
    const respond = roomTokenResponder(
      () => frame,
      ROOM,
      async () => 'id-token',
    );
    await respond({ source: {} as MessageEventSource, origin: 'https://127.0.0.1', data: { type: 'tavrel-room-ready' } });
    await respond({ source: frame as unknown as MessageEventSource, origin: 'https://evil.example.test', data: { type: 'tavrel-room-ready' } });
    await respond({ source: frame as unknown as MessageEventSource, origin: 'https://127.0.0.1', data: { type: 'other' } });
    expect(frame.postMessage).not.toHaveBeenCalled();
    await respond({ source: frame as unknown as MessageEventSource, origin: 'https://127.0.0.1', data: { type: 'tavrel-room-ready' } });
    expect(frame.postMessage.mock.calls).toEqual([[{ type: 'tavrel-room-token', idToken: 'id-token' }, 'https://127.0.0.1']]);
  });

  it.each([
    [200, { url: `${ROOM}#join=tok` }, `${ROOM}#join=tok`],
    [200, { url: 'https://evil.example.test/#join=tok' }, /Invalid join link/],
    [200, { url: `${ROOM}x#join=tok` }, /Invalid join link/],
    [403, { error: { message: 'You are not a participant of this session.' } }, /not a participant/],
  ])('mints a join link (status %i)', async (status, body, expected) => {
    const call = vi.fn(async () => new Response(JSON.stringify(body), { status }));
    const minted = mintRoomJoinLink(call, ROOM);
    if (typeof expected === 'string') await expect(minted).resolves.toBe(expected);
    else await expect(minted).rejects.toThrow(expected);
    expect(call).toHaveBeenCalledWith('/mintRoomJoinLink', { roomUrl: ROOM });
  });
});
