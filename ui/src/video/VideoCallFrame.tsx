// The session's video call, for the room URL it is given. A web view
// without WebRTC (the desktop window on Linux: WebKitGTK ships none) cannot
// hold the call, nor one whose browser the call library refuses; there the
// room is offered in the default browser.
import { ExternalLink, Video } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../lib/ui';
import { CallFrame, loadDailyLibrary, type LoadCallFrameLibrary } from './call-frame';

export function webRtcAvailable(): boolean {
  return typeof window !== 'undefined' && typeof window.RTCPeerConnection === 'function';
}

export interface VideoCallFrameProps {
  roomUrl: string;
  load?: LoadCallFrameLibrary;
  /** Whether this web view can hold a call; asked of the window by default. */
  webRtc?: boolean;
}

export function VideoCallFrame({ roomUrl, load = loadDailyLibrary, webRtc = webRtcAvailable() }: VideoCallFrameProps) {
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

  if (!callable) return <OpenInBrowserCard roomUrl={roomUrl} />;
  return <div ref={container} data-testid="video-call" className="h-full w-full overflow-hidden rounded-[12px] bg-black" />;
}

function OpenInBrowserCard({ roomUrl }: { roomUrl: string }) {
  return (
    <div className="flex h-full w-full flex-col items-center justify-center gap-3 rounded-[12px] bg-slate-900 p-6 text-center text-white">
      <Video aria-hidden className="h-10 w-10 text-slate-300" />
      <h3 className="text-lg font-semibold">Video calls open in your browser</h3>
      <p className="max-w-sm text-sm text-slate-300">This window cannot hold the call. Join it in your browser; the monitoring goes on here.</p>
      <Button variant="outline" onClick={() => window.open(roomUrl, '_blank', 'noopener,noreferrer')}>
        <ExternalLink aria-hidden className="h-4 w-4" />
        Open in browser
      </Button>
    </div>
  );
}
