import { describe, expect, it, vi } from 'vitest';
import {
  CLOUD_UNREACHABLE,
  enterRoom,
  NOT_A_PARTICIPANT,
  originAllowed,
  SIGNED_OUT,
  takeJoinToken,
  tokenFromParent,
  TOO_MANY_ENTRIES,
  UNKNOWN_ROOM,
} from './room-entry';

const TICKET = { janusPath: '/rooms/r1/janus/t1', room: 1234, pin: 'p1n', displayName: 'Ann', iceServers: [{ urls: 'turn:turn.example.test' }] };

function answering(status: number, body: unknown) {
  return vi.fn(async () => new Response(typeof body === 'string' ? body : JSON.stringify(body), { status }));
}

describe('entering a room', () => {
  it('sends the ID token as a bearer, or the join token in the body, to the room path', async () => {
    const send = answering(200, TICKET);
    await expect(enterRoom(send, '/rooms/r1/', { idToken: 'id-1' })).resolves.toEqual({ ok: true, ticket: TICKET });
    await enterRoom(send, '/rooms/r1', { joinToken: 'join-1' });
    const [[url, first], [, second]] = send.mock.calls as unknown as [string, RequestInit][];
    expect(url).toBe('/rooms/r1/enter');
    expect([first.method, (first.headers as Record<string, string>).Authorization, first.body]).toEqual(['POST', 'Bearer id-1', '{}']);
    expect([(second.headers as Record<string, string>).Authorization, second.body]).toEqual([undefined, '{"joinToken":"join-1"}']);
  });

  it.each([
    [401, { error: { message: 'INVALID_ID_TOKEN' } }, SIGNED_OUT],
    [403, { error: { message: NOT_A_PARTICIPANT } }, NOT_A_PARTICIPANT],
    [404, {}, UNKNOWN_ROOM],
    [429, { error: { message: 'Too many requests; try again in a minute.' } }, TOO_MANY_ENTRIES],
    [502, {}, CLOUD_UNREACHABLE],
    [200, 'not json', CLOUD_UNREACHABLE],
    [200, { ...TICKET, janusPath: 'https://elsewhere.example.test/janus' }, CLOUD_UNREACHABLE],
  ])('answers status %i with a message', async (status, body, message) => {
    await expect(enterRoom(answering(status, body), '/rooms/r1', { idToken: 'id-1' })).resolves.toEqual({ ok: false, message });
  });

  it('says the service is unreachable when the request fails', async () => {
    const send = vi.fn(async () => Promise.reject(new TypeError('Failed to fetch')));
    await expect(enterRoom(send, '/rooms/r1', { idToken: 'id-1' })).resolves.toEqual({ ok: false, message: CLOUD_UNREACHABLE });
  });
});

describe('the join link', () => {
  it('takes the token out of the address bar', () => {
    const history = { replaceState: vi.fn() };
    expect(takeJoinToken({ hash: '#join=abc_-1', pathname: '/rooms/r1', search: '' }, history)).toBe('abc_-1');
    expect(history.replaceState).toHaveBeenCalledWith(null, '', '/rooms/r1');
    history.replaceState.mockClear();
    expect(takeJoinToken({ hash: '', pathname: '/rooms/r1', search: '' }, history)).toBeNull();
    expect(history.replaceState).not.toHaveBeenCalled();
  });
});

describe('the parent window', () => {
  it.each([
    ['https://127.0.0.1', true],
    ['http://127.0.0.1:5173', true],
    ['http://127.0.0.1', true],
    ['http://127.0.0.1.evil.test:80', false],
    ['http://127.0.0.1:80x', false],
    ['https://127.0.0.1:8443', false],
    ['tavrel://localhost', true],
  ])('origin %s allowed: %s', (origin, allowed) => {
    expect(originAllowed(origin, ['https://127.0.0.1', 'http://127.0.0.1:*', 'tavrel://localhost'])).toBe(allowed);
  });

  it('hears only the parent itself, from an allowed origin, with a token', async () => {
    const parent = { postMessage: vi.fn() };
    const stranger = {};
    const listeners = new Set<(event: MessageEvent) => void>();
    const window = {
      parent,
      addEventListener: (_: 'message', l: (event: MessageEvent) => void) => listeners.add(l),
      removeEventListener: (_: 'message', l: (event: MessageEvent) => void) => listeners.delete(l),
    };
    const token = tokenFromParent(window, ['https://127.0.0.1']);
    expect(parent.postMessage).toHaveBeenCalledWith({ type: 'tavrel-room-ready' }, '*');
    const post = (source: unknown, origin: string, data: unknown) => [...listeners].forEach((l) => l({ source, origin, data } as MessageEvent));
    post(stranger, 'https://127.0.0.1', { type: 'tavrel-room-token', idToken: 'stranger' });
    post(parent, 'https://evil.example.test', { type: 'tavrel-room-token', idToken: 'evil' });
    post(parent, 'https://127.0.0.1', { type: 'other', idToken: 'other' });
    post(parent, 'https://127.0.0.1', { type: 'tavrel-room-token', idToken: 'right' });
    await expect(token).resolves.toBe('right');
    expect(listeners.size).toBe(0);
  });
});
