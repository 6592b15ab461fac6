import { describe, expect, it, vi } from 'vitest';
import type { MediaEvents } from './media-connection';
import { type Credential, NOT_A_PARTICIPANT } from './room-entry';
import {
  CLOSED,
  LEFT,
  MAX_REMOTE_TILES,
  MEDIA_NO_PATH,
  MEDIA_REFUSED,
  MEDIA_UNREACHABLE,
  OPEN_FROM_SESSION,
  RECONNECTING,
  RECONNECT_FOR_MS,
  RECONNECT_EVERY_MS,
  ROOM_FULL,
  RoomModel,
} from './room-model';

const TICKET = { janusPath: '/rooms/r1/janus/t1', room: 1234, pin: 'p1n', displayName: 'Ann', iceServers: [] };
const stream = (id: string) => ({ id }) as unknown as MediaStream;

function stage(status = 200, body: unknown = TICKET, fetch?: typeof globalThis.fetch) {
  let events: MediaEvents | null = null;
  const connection = { setCamera: vi.fn(), setMicrophone: vi.fn(), leave: vi.fn() };
  const connect = vi.fn((_ticket, given: MediaEvents) => ((events = given), connection));
  const onMediaPath = vi.fn();
  const model = new RoomModel({
    fetch: fetch ?? (async () => new Response(JSON.stringify(body), { status })),
    connect,
    roomPath: '/rooms/r1',
    console: { error: vi.fn() },
    onMediaPath,
  });
  return { model, connect, connection, onMediaPath, events: () => events! };
}

describe('the room', () => {
  it('joins with the ticket and keeps one tile per remote participant until they leave, sending or not', async () => {
    const { model, connect, events } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    expect(connect).toHaveBeenCalledWith(TICKET, expect.anything());
    expect(model.getState()).toMatchObject({ phase: 'in-call', displayName: 'Ann', message: null });
    events().localStream(stream('own'));
    events().remote('7', 'Bob', null);
    events().remote('8', 'Ian', stream('ian'));
    events().attendee('9', 'Cam');
    events().attendee('10', 'Dee');
    expect(model.getState().remotes.map(({ id, connecting }) => [id, connecting])).toEqual([
      ['7', true],
      ['8', false],
      ['9', false],
      ['10', false],
    ]);
    events().remote('7', 'Bob', stream('bob'));
    events().remoteLeft('8');
    events().remote('10', 'Dee', null);
    expect(model.getState().local).toEqual(stream('own'));
    expect(model.getState().remotes).toEqual([
      { id: '7', name: 'Bob', stream: stream('bob'), connecting: false },
      { id: '9', name: 'Cam', stream: null, connecting: false },
      { id: '10', name: 'Dee', stream: null, connecting: true },
    ]);
  });

  it('says when the media cannot connect, and what helps, until every path connects or leaves', async () => {
    const { model, events, onMediaPath } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    events().remote('7', 'Bob', null);
    events().mediaPath('own', false);
    events().mediaPath('7', false);
    expect(model.getState().notice).toBe(MEDIA_NO_PATH);
    events().mediaPath('own', true);
    expect(model.getState().notice).toBe(MEDIA_NO_PATH);
    events().remoteLeft('7');
    expect(model.getState().notice).toBeNull();
    // The page that frames the room hears each change once.
    expect(onMediaPath.mock.calls).toEqual([[false], [true]]);

    // Another notice is not taken away by a path that connects.
    events().mediaRefused(new Error('denied'), { audio: false, video: false });
    events().mediaPath('own', true);
    expect(model.getState().notice).toBe(MEDIA_REFUSED);
  });

  it('shows no more than the room holds', async () => {
    const { model, events } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    for (let i = 0; i < MAX_REMOTE_TILES + 2; i++) events().remote(String(i), `P${i}`, null);
    expect(model.getState().remotes.map((tile) => tile.id)).toHaveLength(MAX_REMOTE_TILES);
  });

  it.each([
    ['a stranger', stage(403, { error: { message: NOT_A_PARTICIPANT } }), Promise.resolve({ idToken: 'id-1' }), NOT_A_PARTICIPANT],
    ['a page opened with no credential', stage(), null, OPEN_FROM_SESSION],
  ])('never reaches the media server for %s', async (_who, { model, connect }, credential, message) => {
    await model.enter(credential);
    expect(connect).not.toHaveBeenCalled();
    expect(model.getState()).toMatchObject({ phase: 'ended', message });
  });

  it.each([
    ['both refused', { audio: false, video: false }, 'unavailable', 'unavailable'],
    ['no camera', { audio: true, video: false }, 'unavailable', 'on'],
  ])('goes on with what opens when camera or microphone do not (%s), and cannot switch on what is not there', async (_case, sending, camera, microphone) => {
    const { model, events, connection } = stage();
    await model.enter(Promise.resolve({ joinToken: 'j' }));
    events().mediaRefused(new DOMException('Permission denied', 'NotAllowedError'), sending);
    expect(model.getState()).toMatchObject({ phase: 'in-call', notice: MEDIA_REFUSED, camera, microphone });
    model.toggleCamera();
    expect(connection.setCamera).not.toHaveBeenCalled();
    expect(model.getState().camera).toBe('unavailable');
  });

  it.each([
    ['leaving', (model: RoomModel) => model.leave(), LEFT],
    ['the room closing', (_model: RoomModel, events: MediaEvents) => events.closed(), CLOSED],
    ['finding the room full', (_model: RoomModel, events: MediaEvents) => events.full(), ROOM_FULL],
  ])('ends the call on %s, and later news brings no tile back', async (_what, end, message) => {
    const { model, connection, events } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    events().remote('7', 'Bob', stream('bob'));
    end(model, events());
    events().remote('9', 'Late', stream('late'));
    expect(connection.leave).toHaveBeenCalledTimes(1);
    expect(model.getState()).toMatchObject({ phase: 'ended', message, remotes: [], local: null });
  });

  it('rides out a lost connection: enters again while the cloud is away, and is in the call again once it is back', async () => {
    vi.useFakeTimers();
    let cloudUp = true;
    const { model, connect, connection, events } = stage(200, TICKET, async () => {
      if (!cloudUp) throw new TypeError('Failed to fetch');
      return new Response(JSON.stringify(TICKET), { status: 200 });
    });
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    events().remote('7', 'Bob', stream('bob'));
    cloudUp = false;
    events().unreachable(new Error('Lost connection to the server'));
    events().unreachable(new Error('a second handle says so too'));
    // The media may still flow: the call stays as it is meanwhile.
    expect(connection.leave).not.toHaveBeenCalled();
    expect(model.getState()).toMatchObject({ phase: 'in-call', notice: RECONNECTING, remotes: [{ id: '7' }] });

    await vi.advanceTimersByTimeAsync(4 * RECONNECT_EVERY_MS);
    expect(connect).toHaveBeenCalledTimes(1);
    cloudUp = true;
    await vi.advanceTimersByTimeAsync(RECONNECT_EVERY_MS);
    expect(connect).toHaveBeenCalledTimes(2);
    expect(connection.leave).toHaveBeenCalledTimes(1);
    expect(model.getState()).toMatchObject({ phase: 'in-call', notice: null, remotes: [] });
    events().remote('7', 'Bob', stream('bob'));
    expect(model.getState().remotes).toHaveLength(1);
    vi.useRealTimers();
  });

  it.each<[string, Credential]>([
    ['a cloud that stays away', { idToken: 'id-1' }],
    // A join link is single use: there is nothing to enter again with.
    ['a page let in by a join link', { joinToken: 'j' }],
  ])('leaves the call with the reason after losing it, for %s', async (_case, credential) => {
    vi.useFakeTimers();
    let entries = 0;
    const { model, connect, events } = stage(200, TICKET, async () => {
      entries += 1;
      if (entries > 1) throw new TypeError('Failed to fetch');
      return new Response(JSON.stringify(TICKET));
    });
    await model.enter(Promise.resolve(credential));
    events().remote('9', 'Late', stream('late'));
    events().unreachable(new Error('lost'));
    await vi.advanceTimersByTimeAsync(RECONNECT_FOR_MS + RECONNECT_EVERY_MS);
    events().remote('9', 'Late', stream('late'));
    expect(model.getState()).toMatchObject({ phase: 'ended', message: MEDIA_UNREACHABLE, remotes: [] });
    expect(connect).toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });

  it('switches the camera and microphone', async () => {
    const { model, connection } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    model.toggleCamera();
    model.toggleMicrophone();
    model.toggleMicrophone();
    expect(connection.setCamera.mock.calls).toEqual([[false]]);
    expect(connection.setMicrophone.mock.calls).toEqual([[false], [true]]);
    expect(model.getState()).toMatchObject({ camera: 'off', microphone: 'on' });
  });
});
