// The call on Janus's VideoRoom through its own client library: one handle
// publishing this participant's camera and microphone (whichever open), and
// one handle per remote publisher. A handle per feed costs a peer connection
// each, but keeps every tile's life independent; a room holds at most 16.
// Rooms announce everyone who joins, so those who send nothing are shown too.
import Janus, { type JanusJS } from 'janus-gateway';
import adapter from 'webrtc-adapter';
import { openDevices } from './local-devices';
import type { ConnectMedia, MediaConnection } from './media-connection';

const VIDEO_ROOM = 'janus.plugin.videoroom';
// The id this participant's own peer connection is told by; remote ones go by their feed id.
const OWN_PATH = 'own';

let initialised: Promise<void> | null = null;
function initialiseJanus(): Promise<void> {
  initialised ??= new Promise((resolve) => Janus.init({ debug: false, dependencies: Janus.useDefaultDependencies({ adapter }), callback: () => resolve() }));
  return initialised;
}

/** Another participant, as the room's lists and events name them. */
interface Participant {
  id: number;
  display?: string;
}

// The VideoRoom's error when the room already has its most publishers.
const ROOM_FULL = 432;

/**
 * One stream per handle that follows its tracks as they come and go: the
 * same object throughout, so a tile's video element is not reloaded (and
 * its playing interrupted) by every track.
 */
function trackSet() {
  const stream = new MediaStream();
  return (track: MediaStreamTrack, on: boolean): MediaStream | null => {
    if (on && !stream.getTrackById(track.id)) stream.addTrack(track);
    if (!on) stream.removeTrack(track);
    return stream.getTracks().length === 0 ? null : stream;
  };
}

export const connectJanus: ConnectMedia = (ticket, events) => {
  let janus: Janus | null = null;
  let publisher: JanusJS.PluginHandle | null = null;
  // What this participant opened itself; stopped on leaving.
  let opened: MediaStream | null = null;
  // The other participants in the room, by id, with their names.
  const names = new Map<number, string>();
  // Every remote feed subscribed to, with its handle once attached. A feed
  // leaves this map when it stops: later news of it (its tracks ending)
  // must not bring its media back.
  const subscribers = new Map<number, { handle: JanusJS.PluginHandle | null }>();
  let left = false;
  const lost = (error: unknown) => {
    if (!left) events.unreachable(error);
  };
  // A failed check means no pair of addresses worked; "disconnected" may
  // recover by itself and says nothing yet.
  const reportPath = (id: string, state: RTCIceConnectionState) => {
    if (left) return;
    if (state === 'failed') events.mediaPath(id, false);
    else if (state === 'connected' || state === 'completed') events.mediaPath(id, true);
  };

  // Someone in the room who sends nothing: a tile with their name.
  const attend = ({ id, display }: Participant) => {
    if (left || subscribers.has(id)) return;
    names.set(id, display || 'Participant');
    events.attendee(String(id), names.get(id)!);
  };

  const subscribe = ({ id, display }: Participant) => {
    if (left || !janus || subscribers.has(id)) return;
    const name = display || names.get(id) || 'Participant';
    names.set(id, name);
    const follow = trackSet();
    const feed: { handle: JanusJS.PluginHandle | null } = { handle: null };
    const current = () => subscribers.get(id) === feed;
    // A feed that stopped while it was being set up (a participant who just
    // closed their page) fails on its detached handle: that ends nothing.
    const failed = (error: unknown) => {
      if (current()) lost(error);
    };
    subscribers.set(id, feed);
    events.remote(String(id), name, null);
    janus.attach({
      plugin: VIDEO_ROOM,
      success: (attached) => {
        if (!current()) return void attached.detach();
        feed.handle = attached;
        attached.send({ message: { request: 'join', ptype: 'subscriber', room: ticket.room, pin: ticket.pin, streams: [{ feed: id }] } });
      },
      error: failed,
      iceState: (state) => {
        if (current()) reportPath(String(id), state);
      },
      onmessage: (_message, jsep) => {
        const subscriber = feed.handle;
        if (!jsep || !subscriber) return;
        // Naming no audio or video here takes what the publisher offers, receive-only.
        subscriber.createAnswer({
          jsep,
          tracks: [{ type: 'data', capture: false }],
          success: (answer) => subscriber.send({ message: { request: 'start', room: ticket.room }, jsep: answer }),
          error: failed,
        });
      },
      onremotetrack: (track, _mid, on) => {
        const stream = follow(track, on);
        if (current()) events.remote(String(id), name, stream);
      },
    });
  };

  // A feed that stopped: its owner stays in the room, sending nothing.
  const unsubscribe = (id: number) => {
    subscribers.get(id)?.handle?.detach();
    if (subscribers.delete(id)) attend({ id, display: names.get(id) });
  };

  const gone = (id: number) => {
    subscribers.get(id)?.handle?.detach();
    subscribers.delete(id);
    if (names.delete(id)) events.remoteLeft(String(id));
  };

  const publish = async (handle: JanusJS.PluginHandle) => {
    const { stream, error } = await openDevices((constraints) => navigator.mediaDevices.getUserMedia(constraints));
    if (left) return stream?.getTracks().forEach((track) => track.stop());
    opened = stream;
    const tracks = stream?.getTracks() ?? [];
    const sending = { audio: tracks.some((track) => track.kind === 'audio'), video: tracks.some((track) => track.kind === 'video') };
    if (error) events.mediaRefused(error, sending);
    // Sending nothing, this participant stays in the room as an attendee,
    // whom the others see by name.
    if (tracks.length === 0) return;
    handle.createOffer({
      tracks: tracks.map((track) => ({ type: track.kind as 'audio' | 'video', capture: track, recv: false })),
      success: (jsep) => handle.send({ message: { request: 'configure', ...sending }, jsep }),
      error: (failure) => {
        tracks.forEach((track) => track.stop());
        events.mediaRefused(failure, { audio: false, video: false });
      },
    });
  };

  const followLocal = trackSet();
  const attachPublisher = () =>
    janus?.attach({
      plugin: VIDEO_ROOM,
      success: (handle) => {
        publisher = handle;
        handle.send({ message: { request: 'join', ptype: 'publisher', room: ticket.room, pin: ticket.pin, display: ticket.displayName } });
      },
      error: lost,
      iceState: (state) => reportPath(OWN_PATH, state),
      onmessage: (message, jsep) => {
        if (message.videoroom === 'joined' && publisher) void publish(publisher);
        if (message.videoroom === 'joined' || message.videoroom === 'event') {
          ((message.attendees ?? []) as Participant[]).forEach(attend);
          if (message.joining) attend(message.joining as Participant);
          ((message.publishers ?? []) as Participant[]).forEach(subscribe);
          if (typeof message.unpublished === 'number') unsubscribe(message.unpublished);
          if (typeof message.leaving === 'number') gone(message.leaving);
        }
        if (message.videoroom === 'destroyed') {
          if (!left) events.closed();
          return;
        }
        if (message.error_code === ROOM_FULL) {
          if (!left) events.full();
          return;
        }
        if (message.error) lost(new Error(String(message.error)));
        if (jsep) publisher?.handleRemoteJsep({ jsep });
      },
      onlocaltrack: (track, on) => events.localStream(followLocal(track, on)),
    });

  void initialiseJanus().then(() => {
    if (left) return;
    janus = new Janus({ server: ticket.janusPath, iceServers: ticket.iceServers, destroyOnUnload: true, success: attachPublisher, error: lost });
  });

  const connection: MediaConnection = {
    setCamera: (on) => (on ? publisher?.unmuteVideo() : publisher?.muteVideo()),
    setMicrophone: (on) => (on ? publisher?.unmuteAudio() : publisher?.muteAudio()),
    leave: () => {
      if (left) return;
      left = true;
      // Destroying the session detaches every handle: Janus tells the others this participant left.
      janus?.destroy({ cleanupHandles: true });
      opened?.getTracks().forEach((track) => track.stop());
      events.localStream(null);
    },
  };
  return connection;
};
