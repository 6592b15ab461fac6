// The call on Janus's VideoRoom through its own client library: one handle
// publishing this participant's camera and microphone, and one handle per
// remote publisher. A handle per feed costs a peer connection each, but
// keeps every tile's life independent; a room holds at most 16.
import Janus, { type JanusJS } from 'janus-gateway';
import adapter from 'webrtc-adapter';
import type { ConnectMedia, MediaConnection } from './media-connection';

const VIDEO_ROOM = 'janus.plugin.videoroom';

let initialised: Promise<void> | null = null;
function initialiseJanus(): Promise<void> {
  initialised ??= new Promise((resolve) => Janus.init({ debug: false, dependencies: Janus.useDefaultDependencies({ adapter }), callback: () => resolve() }));
  return initialised;
}

interface Publisher {
  id: number;
  display?: string;
}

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
  // Every remote feed subscribed to, with its handle once attached. A feed
  // leaves this map when it leaves the room: later news of it (its tracks
  // ending) must not bring its tile back.
  const subscribers = new Map<number, JanusJS.PluginHandle | null>();
  let left = false;
  const lost = (error: unknown) => {
    if (!left) events.unreachable(error);
  };

  const subscribe = ({ id, display }: Publisher) => {
    if (left || !janus || subscribers.has(id)) return;
    const name = display || 'Participant';
    const follow = trackSet();
    let handle: JanusJS.PluginHandle | null = null;
    subscribers.set(id, null);
    events.remote(String(id), name, null);
    janus.attach({
      plugin: VIDEO_ROOM,
      success: (attached) => {
        handle = attached;
        if (!subscribers.has(id)) return void attached.detach();
        subscribers.set(id, attached);
        attached.send({ message: { request: 'join', ptype: 'subscriber', room: ticket.room, pin: ticket.pin, streams: [{ feed: id }] } });
      },
      error: lost,
      onmessage: (_message, jsep) => {
        if (!jsep || !handle) return;
        const subscriber = handle;
        // Naming no audio or video here takes what the publisher offers, receive-only.
        subscriber.createAnswer({
          jsep,
          tracks: [{ type: 'data', capture: false }],
          success: (answer) => subscriber.send({ message: { request: 'start', room: ticket.room }, jsep: answer }),
          error: lost,
        });
      },
      onremotetrack: (track, _mid, on) => {
        const stream = follow(track, on);
        if (subscribers.has(id)) events.remote(String(id), name, stream);
      },
    });
  };

  const unsubscribe = (id: unknown) => {
    if (typeof id !== 'number' || !subscribers.has(id)) return;
    subscribers.get(id)?.detach();
    subscribers.delete(id);
    events.remoteLeft(String(id));
  };

  const publish = (handle: JanusJS.PluginHandle) =>
    handle.createOffer({
      tracks: [
        { type: 'audio', capture: true, recv: false },
        { type: 'video', capture: true, recv: false },
      ],
      success: (jsep) => handle.send({ message: { request: 'configure', audio: true, video: true }, jsep }),
      error: (error) => events.mediaRefused(error),
    });

  const followLocal = trackSet();
  const attachPublisher = () =>
    janus?.attach({
      plugin: VIDEO_ROOM,
      success: (handle) => {
        publisher = handle;
        handle.send({ message: { request: 'join', ptype: 'publisher', room: ticket.room, pin: ticket.pin, display: ticket.displayName } });
      },
      error: lost,
      onmessage: (message, jsep) => {
        const others = (message.publishers ?? []) as Publisher[];
        if (message.videoroom === 'joined' && publisher) publish(publisher);
        if (message.videoroom === 'joined' || message.videoroom === 'event') others.forEach(subscribe);
        if (message.videoroom === 'event') {
          unsubscribe(message.leaving);
          unsubscribe(message.unpublished);
        }
        if (message.videoroom === 'destroyed') {
          if (!left) events.closed();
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
      events.localStream(null);
    },
  };
  return connection;
};
