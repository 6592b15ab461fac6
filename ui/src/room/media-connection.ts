// What the room's model needs of the media server, so the model is tested
// without one and the Janus glue stays the only code that knows Janus.
import type { RoomTicket } from './room-entry';

export interface MediaEvents {
  /** This participant's own camera and microphone, or null once they stop. */
  localStream(stream: MediaStream | null): void;
  /** A remote participant appeared or their media changed (null: no media yet). */
  remote(id: string, name: string, stream: MediaStream | null): void;
  remoteLeft(id: string): void;
  /** The camera or microphone could not be opened; the call goes on without them. */
  mediaRefused(error: unknown): void;
  /** The room itself was closed (its session ended). */
  closed(): void;
  /** The media server cannot be reached, or the call was lost. */
  unreachable(error: unknown): void;
}

export interface MediaConnection {
  setCamera(on: boolean): void;
  setMicrophone(on: boolean): void;
  leave(): void;
}

export type ConnectMedia = (ticket: RoomTicket, events: MediaEvents) => MediaConnection;
