// The room page's state and operations: getting in, the call's tiles, the
// camera and microphone switches and leaving. The media server is behind
// `connect`, so all of this is tested without one.
import { StateStore } from '../lib/state-store';
import { CLOUD_UNREACHABLE, enterRoom, type Credential, type RoomTicket } from './room-entry';
import type { ConnectMedia, MediaConnection } from './media-connection';

/** A room holds 16 participants: this one and 15 others. */
export const MAX_REMOTE_TILES = 15;

export const MEDIA_REFUSED = 'Camera or microphone access was refused. Allow it in your browser to be seen and heard; you can still follow the call.';
export const MEDIA_UNREACHABLE = 'The connection to the call was lost and could not be made again. Check your connection and reload the page to join again.';
export const RECONNECTING = 'The connection to the call was lost. Joining again as soon as it is back...';
/** While the cloud is away (a restart, a short cut), the page tries again this often, for this long. */
export const RECONNECT_EVERY_MS = 3000;
export const RECONNECT_FOR_MS = 120_000;
export const MEDIA_NO_PATH =
  "The call's audio and video could not connect: a firewall or the network blocks them. Try another network, or ask whoever runs Tavrel to set up a relay (TURN) server.";
export const LEFT = 'You left the call.';
export const CLOSED = 'The call has ended.';
export const OPEN_FROM_SESSION = 'Open this call from your session in Tavrel.';
export const ROOM_FULL = `This call is full (${MAX_REMOTE_TILES + 1} participants).`;

/** A device this participant sends from: on, switched off, or not there (refused or missing). */
export type DeviceState = 'on' | 'off' | 'unavailable';

export interface RemoteTile {
  id: string;
  name: string;
  /** What they send; null while it is being connected, or when they send nothing. */
  stream: MediaStream | null;
  connecting: boolean;
}

export interface RoomState {
  phase: 'entering' | 'in-call' | 'ended';
  /** Why the page is not (or no longer) in the call. */
  message: string | null;
  /** A problem the call goes on despite. */
  notice: string | null;
  displayName: string;
  local: MediaStream | null;
  remotes: RemoteTile[];
  camera: DeviceState;
  microphone: DeviceState;
}

export interface RoomDependencies {
  fetch: typeof fetch;
  connect: ConnectMedia;
  /** This page's path: the room's URL path, under which `/enter` is. */
  roomPath: string;
  console: Pick<Console, 'error'>;
  /** Told when the call's media stops or starts finding a path: the framing monitor says so too. */
  onMediaPath?: (connected: boolean) => void;
}

export class RoomModel extends StateStore<RoomState> {
  readonly #deps: RoomDependencies;
  #connection: MediaConnection | null = null;
  #credential: Credential | null = null;
  #rejoining = false;
  // The peer connections whose media found no path, by id.
  readonly #failedPaths = new Set<string>();

  constructor(deps: RoomDependencies) {
    super({ phase: 'entering', message: null, notice: null, displayName: '', local: null, remotes: [], camera: 'on', microphone: 'on' });
    this.#deps = deps;
  }

  /** Gets in with the credential, once it comes; without one there is no way in. */
  async enter(credential: Promise<Credential> | null): Promise<void> {
    this.#credential = credential ? await credential : null;
    const entry = this.#credential
      ? await enterRoom(this.#deps.fetch, this.#deps.roomPath, this.#credential)
      : { ok: false as const, message: OPEN_FROM_SESSION };
    if (this.getState().phase !== 'entering') return;
    if (!entry.ok) {
      this.update({ phase: 'ended', message: entry.message });
      return;
    }
    this.update({ phase: 'in-call', displayName: entry.ticket.displayName });
    this.#join(entry.ticket);
  }

  #join(ticket: RoomTicket): void {
    this.#connection = this.#deps.connect(ticket, {
      localStream: (local) => this.#whileInCall(() => this.update({ local })),
      remote: (id, name, stream) => this.#showTile({ id, name, stream, connecting: stream === null }),
      attendee: (id, name) => this.#showTile({ id, name, stream: null, connecting: false }),
      remoteLeft: (id) =>
        this.#whileInCall(() => {
          this.update({ remotes: this.getState().remotes.filter((tile) => tile.id !== id) });
          this.#pathChanged(id, true);
        }),
      mediaPath: (id, connected) => this.#whileInCall(() => this.#pathChanged(id, connected)),
      mediaRefused: (error, sending) =>
        this.#whileInCall(() => {
          this.#deps.console.error('Room: camera or microphone refused:', error);
          this.update({ notice: MEDIA_REFUSED, camera: available(sending.video), microphone: available(sending.audio) });
        }),
      full: () => this.#whileInCall(() => this.#end(ROOM_FULL)),
      closed: () => this.#whileInCall(() => this.#end(CLOSED)),
      unreachable: (error) =>
        this.#whileInCall(() => {
          this.#deps.console.error('Room: the connection to the call was lost:', error);
          void this.#rejoin();
        }),
    });
  }

  // Janus keeps the room through a cloud restart or a short cut; only this
  // page's signalling to it broke, and the media may well go on flowing. So
  // the call stays as it is while the page enters again, for a new ticket,
  // and once the cloud answers it moves to a new session (the old one, whose
  // ticket the cloud no longer knows, lapses on Janus by itself). A join
  // link is single use: a page let in by one has nothing to enter again with.
  async #rejoin(): Promise<void> {
    if (this.#rejoining) return;
    this.#rejoining = true;
    try {
      this.update({ notice: RECONNECTING });
      const credential = this.#credential;
      const giveUpAt = Date.now() + RECONNECT_FOR_MS;
      while (credential && 'idToken' in credential && Date.now() < giveUpAt) {
        await new Promise((resolve) => setTimeout(resolve, RECONNECT_EVERY_MS));
        if (this.getState().phase !== 'in-call') return;
        const entry = await enterRoom(this.#deps.fetch, this.#deps.roomPath, credential);
        if (this.getState().phase !== 'in-call') return;
        if (entry.ok) {
          this.#connection?.leave();
          this.#failedPaths.clear();
          this.update({ notice: null, local: null, remotes: [] });
          return this.#join(entry.ticket);
        }
        // Anything but an unreachable cloud is an answer: the room ended, the account left it.
        if (entry.message !== CLOUD_UNREACHABLE) return this.#end(entry.message);
      }
      this.#end(MEDIA_UNREACHABLE);
    } finally {
      this.#rejoining = false;
    }
  }

  toggleCamera(): void {
    const camera = toggled(this.getState().camera);
    if (camera === 'unavailable') return;
    this.#connection?.setCamera(camera === 'on');
    this.update({ camera });
  }

  toggleMicrophone(): void {
    const microphone = toggled(this.getState().microphone);
    if (microphone === 'unavailable') return;
    this.#connection?.setMicrophone(microphone === 'on');
    this.update({ microphone });
  }

  leave(): void {
    this.#end(LEFT);
  }

  #end(message: string): void {
    const connection = this.#connection;
    this.#connection = null;
    connection?.leave();
    this.update({ phase: 'ended', message, local: null, remotes: [] });
  }

  #pathChanged(id: string, connected: boolean): void {
    const wasFailing = this.#failedPaths.size > 0;
    if (connected) this.#failedPaths.delete(id);
    else this.#failedPaths.add(id);
    if (wasFailing !== this.#failedPaths.size > 0) this.#deps.onMediaPath?.(wasFailing);
    const { notice } = this.getState();
    if (this.#failedPaths.size > 0 && notice === null) this.update({ notice: MEDIA_NO_PATH });
    else if (this.#failedPaths.size === 0 && notice === MEDIA_NO_PATH) this.update({ notice: null });
  }

  #showTile(tile: RemoteTile): void {
    this.#whileInCall(() => this.update({ remotes: withTile(this.getState().remotes, tile) }));
  }

  // Late news from a call already left must not bring tiles back.
  #whileInCall(change: () => void): void {
    if (this.getState().phase === 'in-call') change();
  }
}

function available(sending: boolean): DeviceState {
  return sending ? 'on' : 'unavailable';
}

function toggled(device: DeviceState): DeviceState {
  if (device === 'unavailable') return device;
  return device === 'on' ? 'off' : 'on';
}

function withTile(tiles: readonly RemoteTile[], tile: RemoteTile): RemoteTile[] {
  const index = tiles.findIndex((each) => each.id === tile.id);
  if (index >= 0) return tiles.map((each, i) => (i === index ? tile : each));
  return tiles.length >= MAX_REMOTE_TILES ? [...tiles] : [...tiles, tile];
}
