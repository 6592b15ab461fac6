// The session's video call, for the room URL it is given. A web view
// without WebRTC (the desktop window on Linux: WebKitGTK ships none) cannot
// hold the call, nor one whose browser the call library refuses; there the
// room is offered in the default browser. Rooms of the deployment's own
// cloud are its room page in a frame; the hosted provider's, its library's.
import { ExternalLink, Video } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../lib/ui';
import { CallFrame, loadDailyLibrary, type LoadCallFrameLibrary } from './call-frame';
import { isOwnRoom, roomMediaListener, roomTokenResponder, type RoomAccess } from './own-room';
import { useJoinLink } from './use-join-link';

export function webRtcAvailable(): boolean {
  return typeof window !== 'undefined' && typeof window.RTCPeerConnection === 'function';
}

export interface VideoCallFrameProps {
  roomUrl: string;
  load?: LoadCallFrameLibrary;
  /** Whether this web view can hold a call; asked of the window by default. */
  webRtc?: boolean;
  /** The signed-in user's way into rooms of the deployment's own cloud. */
  access?: RoomAccess;
  /** Told whether the call's media finds a network path, where the room page says so (own rooms). */
  onMediaPath?: (connected: boolean) => void;
}

export function VideoCallFrame({ roomUrl, access, onMediaPath, ...hosted }: VideoCallFrameProps) {
  if (access && isOwnRoom(roomUrl))
    return <OwnRoomFrame roomUrl={roomUrl} access={access} webRtc={hosted.webRtc ?? webRtcAvailable()} onMediaPath={onMediaPath} />;
  return <HostedCallFrame roomUrl={roomUrl} {...hosted} />;
}

function HostedCallFrame({ roomUrl, load = loadDailyLibrary, webRtc = webRtcAvailable() }: Omit<VideoCallFrameProps, 'access'>) {
  const container = useRef<HTMLDivElement>(null);
  const [refused, setRefused] = useState(false);
  const callable = webRtc && !refused;
  const [frame] = useState(
    () =>
      new CallFrame({
        load,
        requestAnimationFrame: (callback) => window.requestAnimationFrame(callback),
        cancelAnimationFrame: (handle) => window.cancelAnimationFrame(handle),
        console: window.console,
        onUnavailable: () => setRefused(true),
      }),
  );

  useEffect(() => {
    if (!callable) return;
    frame.show(container.current, roomUrl);
    return () => frame.takeDown();
  }, [frame, roomUrl, callable]);

  if (!callable) return <OpenInBrowserCard link={roomUrl} />;
  return <div ref={container} data-testid="video-call" className="h-full w-full overflow-hidden rounded-[12px] bg-black" />;
}

interface OwnRoomFrameProps {
  roomUrl: string;
  access: RoomAccess;
  webRtc: boolean;
  onMediaPath?: (connected: boolean) => void;
}

function OwnRoomFrame({ roomUrl, access, webRtc, onMediaPath }: OwnRoomFrameProps) {
  const frame = useRef<HTMLIFrameElement>(null);
  useEffect(() => {
    if (!webRtc) return;
    const respond = roomTokenResponder(
      () => frame.current?.contentWindow,
      roomUrl,
      () => access.idToken(),
    );
    const hearMedia = roomMediaListener(
      () => frame.current?.contentWindow,
      roomUrl,
      (connected) => onMediaPath?.(connected),
    );
    const listener = (event: MessageEvent) => {
      hearMedia(event);
      void respond(event).catch((error) => console.error('VideoCall: the room did not get the sign-in:', error));
    };
    window.addEventListener('message', listener);
    return () => window.removeEventListener('message', listener);
  }, [roomUrl, access, webRtc, onMediaPath]);

  if (!webRtc) return <OwnRoomInBrowserCard roomUrl={roomUrl} access={access} />;
  return (
    <iframe
      ref={frame}
      src={roomUrl}
      title="Video call"
      allow="camera; microphone; autoplay"
      data-testid="video-call"
      className="h-full w-full rounded-[12px] border-0 bg-black"
    />
  );
}

// The browser is signed out of Tavrel: a join link lets this user in there once.
function OwnRoomInBrowserCard({ roomUrl, access }: { roomUrl: string; access: RoomAccess }) {
  const { link, failed, renew } = useJoinLink(access, roomUrl);
  return <OpenInBrowserCard link={link} failed={failed} onOpened={renew} />;
}

/**
 * Opens `link` in the default browser, within the click (the desktop's web
 * view opens windows for clicks only). No link yet: the button waits; none
 * to be had: the click asks again.
 */
function OpenInBrowserCard({ link, failed = false, onOpened }: { link: string | null; failed?: boolean; onOpened?(): void }) {
  const openInBrowser = () => {
    if (!link) return onOpened?.();
    window.open(link, '_blank', 'noopener,noreferrer');
    onOpened?.();
  };
  return (
    <div className="flex h-full w-full flex-col items-center justify-center gap-3 rounded-[12px] bg-slate-900 p-6 text-center text-white">
      <Video aria-hidden className="h-10 w-10 text-slate-300" />
      <h3 className="text-lg font-semibold">Video calls open in your browser</h3>
      <p className="max-w-sm text-sm text-slate-300">This window cannot hold the call. Join it in your browser; the monitoring goes on here.</p>
      <Button variant="outline" disabled={!link && !failed} onClick={openInBrowser}>
        <ExternalLink aria-hidden className="h-4 w-4" />
        Open in browser
      </Button>
      {failed && <p className="text-sm text-red-300">The call could not be opened. Try again in a moment.</p>}
    </div>
  );
}
