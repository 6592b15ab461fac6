import { describe, expect, it, vi } from 'vitest';
import type { MediaEvents } from './media-connection';
import { NOT_A_PARTICIPANT } from './room-entry';
import { CLOSED, LEFT, MAX_REMOTE_TILES, MEDIA_REFUSED, MEDIA_UNREACHABLE, OPEN_FROM_SESSION, RoomModel } from './room-model';

const TICKET = { janusPath: '/rooms/r1/janus/t1', room: 1234, pin: 'p1n', displayName: 'Ann', iceServers: [] };
const stream = (id: string) => ({ id }) as unknown as MediaStream;

function stage(status = 200, body: unknown = TICKET) {
  let events: MediaEvents | null = null;
  const connection = { setCamera: vi.fn(), setMicrophone: vi.fn(), leave: vi.fn() };
  const connect = vi.fn((_ticket, given: MediaEvents) => ((events = given), connection));
  const model = new RoomModel({
    fetch: async () => new Response(JSON.stringify(body), { status }),
    connect,
    roomPath: '/rooms/r1',
    console: { error: vi.fn() },
  });
  return { model, connect, connection, events: () => events! };
}

describe('the room', () => {
  it('joins with the ticket and keeps one tile per remote participant until they leave', async () => {
    const { model, connect, events } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    expect(connect).toHaveBeenCalledWith(TICKET, expect.anything());
    expect(model.getState()).toMatchObject({ phase: 'in-call', displayName: 'Ann', message: null });
    events().localStream(stream('own'));
    events().remote('7', 'Bob', null);
    events().remote('8', 'Ian', stream('ian'));
    events().remote('7', 'Bob', stream('bob'));
    events().remoteLeft('8');
    expect(model.getState().local).toEqual(stream('own'));
    expect(model.getState().remotes).toEqual([{ id: '7', name: 'Bob', stream: stream('bob') }]);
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

  it('goes on without camera and microphone when they are refused', async () => {
    const { model, events } = stage();
    await model.enter(Promise.resolve({ joinToken: 'j' }));
    events().mediaRefused(new DOMException('Permission denied', 'NotAllowedError'));
    expect(model.getState()).toMatchObject({ phase: 'in-call', notice: MEDIA_REFUSED, camera: false, microphone: false });
  });

  it.each([
    ['leaving', (model: RoomModel) => model.leave(), LEFT],
    ['the room closing', (_model: RoomModel, events: MediaEvents) => events.closed(), CLOSED],
    ['losing the media server', (_model: RoomModel, events: MediaEvents) => events.unreachable(new Error('lost')), MEDIA_UNREACHABLE],
  ])('ends the call on %s, and later news brings no tile back', async (_what, end, message) => {
    const { model, connection, events } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    events().remote('7', 'Bob', stream('bob'));
    end(model, events());
    events().remote('9', 'Late', stream('late'));
    expect(connection.leave).toHaveBeenCalledTimes(1);
    expect(model.getState()).toMatchObject({ phase: 'ended', message, remotes: [], local: null });
  });

  it('switches the camera and microphone', async () => {
    const { model, connection } = stage();
    await model.enter(Promise.resolve({ idToken: 'id-1' }));
    model.toggleCamera();
    model.toggleMicrophone();
    model.toggleMicrophone();
    expect(connection.setCamera.mock.calls).toEqual([[false]]);
    expect(connection.setMicrophone.mock.calls).toEqual([[false], [true]]);
    expect(model.getState()).toMatchObject({ camera: false, microphone: true });
  });
});
