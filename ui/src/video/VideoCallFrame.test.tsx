// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VideoCallFrame } from './VideoCallFrame';
import { VideoCallCard } from './VideoCards';

const OWN_ROOM = 'https://127.0.0.1/rooms/abc123';

function access(answer: unknown, status = 200) {
  return { idToken: vi.fn(async () => 'id-token'), callFunction: vi.fn(async () => new Response(JSON.stringify(answer), { status })) };
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the call frame for the cloud's own rooms", () => {
  it('embeds the room page with camera, microphone and autoplay allowed', () => {
    render(<VideoCallFrame roomUrl={OWN_ROOM} access={access({})} webRtc />);
    const frame = screen.getByTitle('Video call');
    expect([frame.getAttribute('src'), frame.getAttribute('allow')]).toEqual([OWN_ROOM, 'camera; microphone; autoplay']);
  });

  it('says "Live" while the call\'s media connects, and when it cannot, from what the room frame says', () => {
    vi.stubGlobal('RTCPeerConnection', class {});
    const candidates = [{ userId: 'c1', email: 'ann@example.test', joined: true }];
    render(<VideoCallCard videoUrl={OWN_ROOM} candidates={candidates} expanded={false} access={access({})} />);
    expect(screen.getByText('Live')).toBeTruthy();
    const room = (screen.getByTitle('Video call') as HTMLIFrameElement).contentWindow!;
    const tell = (connected: boolean, source: Window = room) =>
      act(() => window.dispatchEvent(new MessageEvent('message', { source, origin: 'https://127.0.0.1', data: { type: 'tavrel-room-media', connected } })));
    tell(false, window);
    expect(screen.getByText('Live')).toBeTruthy();
    tell(false);
    expect(screen.queryByText('Live')).toBeNull();
    expect(screen.getByText('Media not connecting')).toBeTruthy();
    tell(true);
    expect(screen.getByText('Live')).toBeTruthy();
    vi.unstubAllGlobals();
  });

  it('opens a join link minted beforehand, within the click, and has another minted for the next click', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const user = access({ url: `${OWN_ROOM}#join=tok` });
    render(<VideoCallFrame roomUrl={OWN_ROOM} access={user} webRtc={false} />);
    const button = screen.getByRole('button', { name: 'Open in browser' });
    expect(button.hasAttribute('disabled')).toBe(true);
    await waitFor(() => expect(button.hasAttribute('disabled')).toBe(false));
    fireEvent.click(button);
    expect(open).toHaveBeenCalledWith(`${OWN_ROOM}#join=tok`, '_blank', 'noopener,noreferrer');
    await waitFor(() => expect(user.callFunction).toHaveBeenCalledTimes(2));
    expect(user.callFunction).toHaveBeenCalledWith('/mintRoomJoinLink', { roomUrl: OWN_ROOM });
  });

  it('says so when no join link is given, and opens nothing', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    vi.spyOn(console, 'error').mockReturnValue();
    render(<VideoCallFrame roomUrl={OWN_ROOM} access={access({ error: { message: 'You are not a participant of this session.' } }, 403)} webRtc={false} />);
    await screen.findByText('The call could not be opened. Try again in a moment.');
    fireEvent.click(screen.getByRole('button', { name: 'Open in browser' }));
    expect(open).not.toHaveBeenCalled();
  });
});
