// Rooms of the deployment's own cloud (under its "/rooms/" prefix), as
// opposed to the hosted provider's: the call frame embeds the cloud's room
// page and hands it the signed-in user's ID token, or, where the window
// cannot hold a call, opens it in the browser through a single-use join link.
import type { CallFunction } from './video-room';
import { settings } from '../lib/settings';

/** What the call frame needs to let the signed-in user into an own room. */
export interface RoomAccess {
  idToken(): Promise<string>;
  callFunction: CallFunction;
}

export function isOwnRoom(roomUrl: string, cloudOrigin = new URL(settings.functionsBaseUrl).origin): boolean {
  try {
    const url = new URL(roomUrl);
    return url.origin === cloudOrigin && /^\/rooms\/[^/]+$/.test(url.pathname);
  } catch {
    return false;
  }
}

interface Framed {
  postMessage(message: unknown, targetOrigin: string): void;
}

/**
 * Answers the room page's "ready" with the ID token. Only the room's own
 * frame, at the room's origin, is answered, and only to that origin: the
 * token is the user's whole identity for an hour.
 */
export function roomTokenResponder(frame: () => Framed | null | undefined, roomUrl: string, idToken: () => Promise<string>) {
  const roomOrigin = new URL(roomUrl).origin;
  return async (event: Pick<MessageEvent, 'source' | 'origin' | 'data'>): Promise<void> => {
    const target = frame();
    if (!target || event.source !== target || event.origin !== roomOrigin) return;
    if ((event.data as { type?: unknown } | null)?.type !== 'tavrel-room-ready') return;
    target.postMessage({ type: 'tavrel-room-token', idToken: await idToken() }, roomOrigin);
  };
}

/** Hears the room frame say whether the call's media finds a network path; other pages are not heard. */
export function roomMediaListener(frame: () => object | null | undefined, roomUrl: string, onChange: (connected: boolean) => void) {
  const roomOrigin = new URL(roomUrl).origin;
  return (event: Pick<MessageEvent, 'source' | 'origin' | 'data'>): void => {
    const target = frame();
    if (!target || event.source !== target || event.origin !== roomOrigin) return;
    const data = event.data as { type?: unknown; connected?: unknown } | null;
    if (data?.type === 'tavrel-room-media' && typeof data.connected === 'boolean') onChange(data.connected);
  };
}

/** A link that lets the signed-in user into the room in a browser once, for a short while. */
export async function mintRoomJoinLink(call: CallFunction, roomUrl: string): Promise<string> {
  const response = await call('/mintRoomJoinLink', { roomUrl });
  const answer = (await response.json().catch(() => null)) as { url?: unknown; error?: { message?: unknown } } | null;
  if (!response.ok) throw new Error(String(answer?.error?.message ?? `the join link was refused (${response.status})`));
  const url = answer?.url;
  // Only this very room is opened, whatever the answer says.
  if (typeof url !== 'string' || !url.startsWith(`${roomUrl}#join=`)) throw new Error(`Invalid join link for ${roomUrl}`);
  return url;
}
