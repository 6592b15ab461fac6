// What the room's model needs of the media server, so the model is tested
// without one and the Janus glue stays the only code that knows Janus.
import type { RoomTicket } from './room-entry';

/** What this participant sends once the camera and microphone were asked for. */
export interface Sending {
  audio: boolean;
  video: boolean;
}

export interface MediaEvents {
  /** This participant's own camera and microphone, or null once they stop. */
  localStream(stream: MediaStream | null): void;
  /** A remote participant who sends media appeared or their media changed (null: still connecting). */
  remote(id: string, name: string, stream: MediaStream | null): void;
  /** A remote participant who is in the room but sends nothing (no camera or microphone). */
  attendee(id: string, name: string): void;
  remoteLeft(id: string): void;
  /**
   * Whether the media of one peer connection (this participant's own, or a
   * remote participant's by id) found a network path: false once it failed
   * (a firewall, no relay), true once it connects.
   */
  mediaPath(id: string, connected: boolean): void;
  /** The camera or microphone (or both) could not be opened; the call goes on with what is `sending`. */
  mediaRefused(error: unknown, sending: Sending): void;
  /** The room already holds as many participants as it takes. */
  full(): void;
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
