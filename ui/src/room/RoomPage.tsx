// The call as drawn from its model: a grid of tiles (this participant's
// own, muted, first), the camera, microphone and leave buttons, and the
// reason whenever the page is not in the call.
import { Mic, MicOff, PhoneOff, RotateCcw, UserRound, Video, VideoOff, Volume2, type LucideIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Alert, Button, Spinner } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import type { DeviceState, RoomModel } from './room-model';

/** Columns for `count` tiles: a square grid, as wide as it is tall or one wider. */
export function gridColumns(count: number): number {
  return Math.max(1, Math.ceil(Math.sqrt(count)));
}

interface TileProps {
  name: string;
  stream: MediaStream | null;
  /** Media on its way: a spinner until it comes. */
  connecting: boolean;
  /** Whether the picture is shown; otherwise the name stands alone (the sound, if any, still plays). */
  picture: boolean;
  own: boolean;
}

function Tile({ name, stream, connecting, picture, own }: TileProps) {
  const video = useRef<HTMLVideoElement>(null);
  const [silenced, setSilenced] = useState(false);
  useEffect(() => {
    const element = video.current;
    if (!element) return;
    element.srcObject = stream;
    if (!stream) return;
    // A browser that refuses to play sound before the user acts on the page
    // still shows the picture; the tile offers to turn the sound on.
    element.play().catch((error: unknown) => {
      if ((error as Error).name !== 'NotAllowedError') return;
      element.muted = true;
      setSilenced(!own);
      void element.play().catch(() => undefined);
    });
  }, [stream, own]);
  const hear = () => {
    const element = video.current;
    if (!element) return;
    element.muted = false;
    void element.play().then(
      () => setSilenced(false),
      () => undefined,
    );
  };
  return (
    <figure
      data-testid={own ? 'own-tile' : 'remote-tile'}
      data-participant={name}
      className="relative flex min-h-0 flex-col overflow-hidden rounded-lg bg-slate-800"
    >
      <video
        ref={video}
        autoPlay
        playsInline
        muted={own}
        className={`min-h-0 flex-1 object-cover ${own ? '-scale-x-100' : ''} ${picture ? '' : 'invisible'}`}
      />
      {connecting ? (
        <Spinner className="absolute inset-0 m-auto h-8 w-8 text-slate-400" />
      ) : (
        !picture && <UserRound data-testid="no-picture" aria-hidden className="absolute inset-0 m-auto h-12 w-12 text-slate-500" />
      )}
      {silenced && (
        <Button variant="outline" size="small" className="absolute right-2 top-2" onClick={hear}>
          <Volume2 aria-hidden className="h-4 w-4" />
          Turn sound on
        </Button>
      )}
      <figcaption className="truncate px-2 py-1 text-center text-sm text-white">{own ? `${name} (you)` : name}</figcaption>
    </figure>
  );
}

/** How a device's switch looks and what it says in each state. */
interface Device {
  on: LucideIcon;
  off: LucideIcon;
  labels: Record<DeviceState, string>;
}

const CAMERA: Device = { on: Video, off: VideoOff, labels: { on: 'Turn camera off', off: 'Turn camera on', unavailable: 'No camera' } };
const MICROPHONE: Device = { on: Mic, off: MicOff, labels: { on: 'Mute microphone', off: 'Unmute microphone', unavailable: 'No microphone' } };

/** The switch of a device: red when it sends nothing, disabled when it is not there. */
function DeviceToggle({ device, state, onToggle }: { device: Device; state: DeviceState; onToggle: () => void }) {
  const Icon = state === 'on' ? device.on : device.off;
  return (
    <Button
      variant={state === 'on' ? 'outline' : 'destructive'}
      size="icon"
      aria-label={device.labels[state]}
      disabled={state === 'unavailable'}
      onClick={onToggle}
    >
      <Icon aria-hidden className="h-4 w-4" />
    </Button>
  );
}

/** Whether `stream` carries a picture. */
function hasPicture(stream: MediaStream | null): boolean {
  return (stream?.getVideoTracks().length ?? 0) > 0;
}

// The page's name for screen readers; the tiles say the rest.
function PageHeading() {
  return <h1 className="sr-only">Video call</h1>;
}

export function RoomPage({ model, framed }: { model: RoomModel; framed: boolean }) {
  const state = useStoreState(model);

  if (state.phase === 'entering')
    return (
      <main className="flex h-screen items-center justify-center bg-slate-900 text-slate-300">
        <PageHeading />
        <Spinner className="h-8 w-8" />
      </main>
    );

  if (state.phase === 'ended')
    return (
      <main className="flex h-screen flex-col items-center justify-center gap-4 bg-slate-900 p-6 text-center text-white">
        <PageHeading />
        <p role="status" className="max-w-md text-lg">
          {state.message}
        </p>
        {framed && (
          <Button variant="outline" onClick={() => window.location.reload()}>
            <RotateCcw aria-hidden className="h-4 w-4" />
            Join again
          </Button>
        )}
      </main>
    );

  const count = state.remotes.length + 1;
  const columns = gridColumns(count);
  return (
    <main className="flex h-screen flex-col gap-2 bg-slate-900 p-2">
      <PageHeading />
      {state.notice && <Alert tone="warning">{state.notice}</Alert>}
      <section
        aria-label="Participants"
        className="grid min-h-0 flex-1 gap-2"
        style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gridTemplateRows: `repeat(${Math.ceil(count / columns)}, minmax(0, 1fr))` }}
      >
        <Tile
          name={state.displayName}
          stream={state.local}
          connecting={!state.local && (state.camera !== 'unavailable' || state.microphone !== 'unavailable')}
          picture={state.camera === 'on' && hasPicture(state.local)}
          own
        />
        {state.remotes.map((tile) => (
          <Tile key={tile.id} name={tile.name} stream={tile.stream} connecting={tile.connecting} picture={hasPicture(tile.stream)} own={false} />
        ))}
      </section>
      <nav className="flex justify-center gap-2">
        <DeviceToggle device={CAMERA} state={state.camera} onToggle={() => model.toggleCamera()} />
        <DeviceToggle device={MICROPHONE} state={state.microphone} onToggle={() => model.toggleMicrophone()} />
        <Button variant="destructive" onClick={() => model.leave()}>
          <PhoneOff aria-hidden className="h-4 w-4" />
          Leave
        </Button>
      </nav>
    </main>
  );
}
