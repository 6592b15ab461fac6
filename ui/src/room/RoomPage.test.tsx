// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MediaEvents } from './media-connection';
import { RoomModel } from './room-model';
import { RoomPage } from './RoomPage';

const TICKET = { janusPath: '/rooms/r1/janus/t1', room: 1234, pin: 'p1n', displayName: 'Ann', iceServers: [] };
const media = (kinds: string[]) => ({ getVideoTracks: () => kinds.filter((kind) => kind === 'video') }) as unknown as MediaStream;

async function inCall() {
  let events: MediaEvents | null = null;
  const connection = { setCamera: vi.fn(), setMicrophone: vi.fn(), leave: vi.fn() };
  const model = new RoomModel({
    fetch: async () => new Response(JSON.stringify(TICKET)),
    connect: (_ticket, given) => ((events = given), connection),
    roomPath: '/rooms/r1',
    console: { error: vi.fn() },
  });
  await model.enter(Promise.resolve({ idToken: 'id-1' }));
  render(<RoomPage model={model} framed />);
  return { connection, events: (change: (events: MediaEvents) => void) => act(() => change(events!)) };
}

function tileOf(name: string) {
  const tile = document.querySelector(`[data-participant="${name}"]`);
  if (!tile) throw new Error(`no tile for ${name}`);
  return { spinning: tile.querySelector('.animate-spin') !== null, pictureless: tile.querySelector('[data-testid="no-picture"]') !== null };
}

beforeEach(() => {
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the room page', () => {
  it('shows everyone in the call by name: a spinner while their media comes, no picture when they send none', async () => {
    const { events } = await inCall();
    events((call) => {
      call.localStream(media(['audio', 'video']));
      call.remote('7', 'Bob', null);
      call.remote('8', 'Ian', media(['audio', 'video']));
      call.remote('9', 'Cam', media(['audio']));
      call.attendee('10', 'Dee');
    });
    expect(['Ann', 'Bob', 'Ian', 'Cam', 'Dee'].map(tileOf)).toEqual([
      { spinning: false, pictureless: false },
      { spinning: true, pictureless: false },
      { spinning: false, pictureless: false },
      { spinning: false, pictureless: true },
      { spinning: false, pictureless: true },
    ]);
  });

  it('has one level-one heading in the call and after it', async () => {
    const { events } = await inCall();
    expect(screen.getAllByRole('heading', { level: 1 }).map((heading) => heading.textContent)).toEqual(['Video call']);
    events((call) => call.closed());
    expect(screen.getAllByRole('heading', { level: 1 }).map((heading) => heading.textContent)).toEqual(['Video call']);
  });

  it('switches what is there and offers nothing for a device that is not', async () => {
    const { connection, events } = await inCall();
    events((call) => {
      call.mediaRefused(new DOMException('Requested device not found', 'NotFoundError'), { audio: true, video: false });
      call.localStream(media(['audio']));
    });
    expect((screen.getByRole('button', { name: 'No camera' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Mute microphone' }));
    fireEvent.click(screen.getByRole('button', { name: 'Unmute microphone' }));
    expect(connection.setMicrophone.mock.calls).toEqual([[false], [true]]);
    expect(tileOf('Ann')).toEqual({ spinning: false, pictureless: true });
  });
});
