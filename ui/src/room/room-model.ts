// The room page's state and operations: getting in, the call's tiles, the
// camera and microphone switches and leaving. The media server is behind
// `connect`, so all of this is tested without one.
import { StateStore } from '../lib/state-store';
import { enterRoom, type Credential } from './room-entry';
import type { ConnectMedia, MediaConnection } from './media-connection';

/** A room holds 16 participants: this one and 15 others. */
export const MAX_REMOTE_TILES = 15;

export const MEDIA_REFUSED = 'Camera or microphone access was refused. Allow it in your browser to be seen and heard; you can still follow the call.';
export const MEDIA_UNREACHABLE = 'The media server cannot be reached. Check your connection and reload the page to try again.';
export const LEFT = 'You left the call.';
export const CLOSED = 'The call has ended.';
export const OPEN_FROM_SESSION = 'Open this call from your session in Tavrel.';

export interface RemoteTile {
  id: string;
  name: string;
  stream: MediaStream | null;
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
  camera: boolean;
  microphone: boolean;
}

export interface RoomDependencies {
  fetch: typeof fetch;
  connect: ConnectMedia;
  /** This page's path: the room's URL path, under which `/enter` is. */
  roomPath: string;
  console: Pick<Console, 'error'>;
}

export class RoomModel extends StateStore<RoomState> {
  readonly #deps: RoomDependencies;
  #connection: MediaConnection | null = null;

  constructor(deps: RoomDependencies) {
    super({ phase: 'entering', message: null, notice: null, displayName: '', local: null, remotes: [], camera: true, microphone: true });
    this.#deps = deps;
  }

  /** Gets in with the credential, once it comes; without one there is no way in. */
  async enter(credential: Promise<Credential> | null): Promise<void> {
    const entry = credential ? await enterRoom(this.#deps.fetch, this.#deps.roomPath, await credential) : { ok: false as const, message: OPEN_FROM_SESSION };
    if (this.getState().phase !== 'entering') return;
    if (!entry.ok) {
      this.update({ phase: 'ended', message: entry.message });
      return;
    }
    this.update({ phase: 'in-call', displayName: entry.ticket.displayName });
    this.#connection = this.#deps.connect(entry.ticket, {
      localStream: (local) => this.#whileInCall(() => this.update({ local })),
      remote: (id, name, stream) => this.#whileInCall(() => this.update({ remotes: withTile(this.getState().remotes, { id, name, stream }) })),
      remoteLeft: (id) => this.#whileInCall(() => this.update({ remotes: this.getState().remotes.filter((tile) => tile.id !== id) })),
      mediaRefused: (error) =>
        this.#whileInCall(() => {
          this.#deps.console.error('Room: camera or microphone refused:', error);
          this.update({ notice: MEDIA_REFUSED, camera: false, microphone: false });
        }),
      closed: () => this.#whileInCall(() => this.#end(CLOSED)),
      unreachable: (error) =>
        this.#whileInCall(() => {
          this.#deps.console.error('Room: media server unreachable:', error);
          this.#end(MEDIA_UNREACHABLE);
        }),
    });
  }

  toggleCamera(): void {
    const camera = !this.getState().camera;
    this.#connection?.setCamera(camera);
    this.update({ camera });
  }

  toggleMicrophone(): void {
    const microphone = !this.getState().microphone;
    this.#connection?.setMicrophone(microphone);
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

  // Late news from a call already left must not bring tiles back.
  #whileInCall(change: () => void): void {
    if (this.getState().phase === 'in-call') change();
  }
}

function withTile(tiles: readonly RemoteTile[], tile: RemoteTile): RemoteTile[] {
  const index = tiles.findIndex((each) => each.id === tile.id);
  if (index >= 0) return tiles.map((each, i) => (i === index ? tile : each));
  return tiles.length >= MAX_REMOTE_TILES ? [...tiles] : [...tiles, tile];
}
