// How the room page gets in: a credential (the parent window's ID token, or
// a single-use join link's token), then `/enter`, which answers where the
// media server's signalling is and the room's pin. The pin is never kept
// beyond the call itself.

export const NOT_A_PARTICIPANT = 'You are not a participant of this session.';
export const SIGNED_OUT = 'Sign in to Tavrel and open the call from the session again.';
export const UNKNOWN_ROOM = 'This video room does not exist or has ended.';
export const CLOUD_UNREACHABLE = 'The video service cannot be reached. Check your connection and try again.';
export const TOO_MANY_ENTRIES = 'Too many attempts to enter this call. Wait a minute, then join again.';

export interface RoomTicket {
  janusPath: string;
  room: number;
  pin: string;
  displayName: string;
  iceServers: RTCIceServer[];
}

export type Credential = { idToken: string } | { joinToken: string };

export type Entry = { ok: true; ticket: RoomTicket } | { ok: false; message: string };

function isTicket(value: unknown): value is RoomTicket {
  const ticket = value as RoomTicket | null;
  return (
    typeof ticket === 'object' &&
    ticket !== null &&
    typeof ticket.janusPath === 'string' &&
    ticket.janusPath.startsWith('/') &&
    typeof ticket.room === 'number' &&
    typeof ticket.pin === 'string' &&
    typeof ticket.displayName === 'string' &&
    (ticket.iceServers === undefined || Array.isArray(ticket.iceServers))
  );
}

/** Asks the cloud to let this credential into the room at `roomPath` (this page's own path). */
export async function enterRoom(send: typeof fetch, roomPath: string, credential: Credential): Promise<Entry> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  let body = '{}';
  if ('idToken' in credential) headers.Authorization = `Bearer ${credential.idToken}`;
  else body = JSON.stringify({ joinToken: credential.joinToken });
  let response: Response;
  try {
    response = await send(`${roomPath.replace(/\/+$/, '')}/enter`, { method: 'POST', headers, body });
  } catch {
    return { ok: false, message: CLOUD_UNREACHABLE };
  }
  if (response.status === 401) return { ok: false, message: SIGNED_OUT };
  if (response.status === 403) return { ok: false, message: NOT_A_PARTICIPANT };
  if (response.status === 404) return { ok: false, message: UNKNOWN_ROOM };
  if (response.status === 429) return { ok: false, message: TOO_MANY_ENTRIES };
  const answer: unknown = response.ok ? await response.json().catch(() => null) : null;
  if (!isTicket(answer)) return { ok: false, message: CLOUD_UNREACHABLE };
  return { ok: true, ticket: { ...answer, iceServers: answer.iceServers ?? [] } };
}

/**
 * The join link's token, taken out of the address bar at once: it is
 * single use, and the address may be shared or kept in the history.
 */
export function takeJoinToken(location: Pick<Location, 'hash' | 'pathname' | 'search'>, history: Pick<History, 'replaceState'>): string | null {
  const token = new URLSearchParams(location.hash.replace(/^#/, '')).get('join');
  if (token === null) return null;
  history.replaceState(null, '', `${location.pathname}${location.search}`);
  return token || null;
}

/** The parent origins the cloud allows, as written into the page; an entry ending in ":*" allows any port. */
export function parentOriginsOf(document: Pick<Document, 'querySelector'>): string[] {
  const content = document.querySelector('meta[name="tavrel-parent-origins"]')?.getAttribute('content') ?? '';
  return content.split(/\s+/).filter(Boolean);
}

export function originAllowed(origin: string, allowed: readonly string[]): boolean {
  return allowed.some((entry) => {
    if (!entry.endsWith(':*')) return entry === origin;
    const host = entry.slice(0, -2);
    return origin === host || (origin.startsWith(`${host}:`) && /^\d+$/.test(origin.slice(host.length + 1)));
  });
}

interface FrameWindow {
  parent: Pick<Window, 'postMessage'>;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
  removeEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
}

/**
 * Tells the parent the page is ready and resolves with the ID token it
 * answers. Only the parent window itself, from an allowed origin, is heard:
 * any other page could otherwise slip in a token of its own choosing.
 */
export function tokenFromParent(window: FrameWindow, allowed: readonly string[]): Promise<string> {
  return new Promise((resolve) => {
    const listener = (event: MessageEvent) => {
      if (event.source !== window.parent || !originAllowed(event.origin, allowed)) return;
      const data = event.data as { type?: unknown; idToken?: unknown } | null;
      if (data?.type !== 'tavrel-room-token' || typeof data.idToken !== 'string' || !data.idToken) return;
      window.removeEventListener('message', listener);
      resolve(data.idToken);
    };
    window.addEventListener('message', listener);
    // The parent's origin is not known yet, and the message holds nothing secret.
    window.parent.postMessage({ type: 'tavrel-room-ready' }, '*');
  });
}
