// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VideoCallFrame } from './VideoCallFrame';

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
