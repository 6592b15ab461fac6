// The session's video call, for the room URL it is given. A web view
// without WebRTC (the desktop window on Linux: WebKitGTK ships none) cannot
// hold the call, nor one whose browser the call library refuses; there the
// room is offered in the default browser. Rooms of the deployment's own
// cloud are its room page in a frame; the hosted provider's, its library's.
import { ExternalLink, Video } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../shell/ui';
import { CallFrame, loadDailyLibrary, type LoadCallFrameLibrary } from './call-frame';
import { isOwnRoom, mintRoomJoinLink, roomTokenResponder, type RoomAccess } from './own-room';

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
}

export function VideoCallFrame({ roomUrl, access, ...hosted }: VideoCallFrameProps) {
  if (access && isOwnRoom(roomUrl)) return <OwnRoomFrame roomUrl={roomUrl} access={access} webRtc={hosted.webRtc ?? webRtcAvailable()} />;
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

  if (!callable) return <OpenInBrowserCard open={() => roomUrl} />;
  return <div ref={container} data-testid="video-call" className="h-full w-full overflow-hidden rounded-[12px] bg-black" />;
}

function OwnRoomFrame({ roomUrl, access, webRtc }: { roomUrl: string; access: RoomAccess; webRtc: boolean }) {
  const frame = useRef<HTMLIFrameElement>(null);
  useEffect(() => {
    if (!webRtc) return;
    const respond = roomTokenResponder(() => frame.current?.contentWindow, roomUrl, () => access.idToken());
    const listener = (event: MessageEvent) => void respond(event).catch((error) => console.error('VideoCall: the room did not get the sign-in:', error));
    window.addEventListener('message', listener);
    return () => window.removeEventListener('message', listener);
  }, [roomUrl, access, webRtc]);

  // The browser is signed out of Tavrel: the join link lets this user in there once.
  if (!webRtc) return <OpenInBrowserCard open={() => mintRoomJoinLink(access.callFunction, roomUrl)} />;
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

/**
 * `open` gives the address to open. When it has to ask the cloud first, the
 * click may count as spent by the time the answer comes and the window may
 * not open; that address is then also offered as a link to click.
 */
function OpenInBrowserCard({ open }: { open: () => string | Promise<string> }) {
  const [link, setLink] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const openInBrowser = async () => {
    const known = open();
    if (typeof known === 'string') {
      window.open(known, '_blank', 'noopener,noreferrer');
      return;
    }
    setFailed(false);
    try {
      const address = await known;
      window.open(address, '_blank', 'noopener,noreferrer');
      setLink(address);
    } catch (error) {
      console.error('VideoCall: the room cannot be opened in the browser:', error);
      setFailed(true);
    }
  };
  return (
    <div className="flex h-full w-full flex-col items-center justify-center gap-3 rounded-[12px] bg-slate-900 p-6 text-center text-white">
      <Video aria-hidden className="h-10 w-10 text-slate-300" />
      <h3 className="text-lg font-semibold">Video calls open in your browser</h3>
      <p className="max-w-sm text-sm text-slate-300">This window cannot hold the call. Join it in your browser; the monitoring goes on here.</p>
      <Button variant="outline" onClick={() => void openInBrowser()}>
        <ExternalLink aria-hidden className="h-4 w-4" />
        Open in browser
      </Button>
      {link && (
        <a href={link} target="_blank" rel="noopener noreferrer" className="text-sm text-slate-300 underline">
          Browser did not open? Open the call here
        </a>
      )}
      {failed && <p className="text-sm text-red-300">The call could not be opened. Try again in a moment.</p>}
    </div>
  );
}
