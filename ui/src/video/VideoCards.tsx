// The video column: the call card and, when something is embedded, the
// embedded content card below it.
import { Trash2, Users } from 'lucide-react';
import { EmbeddedFrame, OpenInNewWindowButton, type FramePolicy } from '../monitor/EmbeddedFrame';
import type { ShownEmbed } from '../monitor/session-monitor-state';
import type { CandidateEntry } from '../sessions/session-record';
import { Badge, Button, Card } from '../lib/ui';
import type { RoomAccess } from './own-room';
import { VideoCallFrame } from './VideoCallFrame';
import { useState } from 'react';

// What the interview's shared content may use, and the sandbox it runs in.
const FRAME_POLICY: FramePolicy = {
  allow: 'camera; microphone; fullscreen; clipboard-read; clipboard-write',
  sandbox: 'allow-same-origin allow-scripts allow-forms allow-popups allow-presentation',
};

function CardTitleRow({ children }: { children: React.ReactNode }) {
  return <div className="flex items-center justify-between gap-2 border-b border-slate-200 px-4 py-3">{children}</div>;
}

export function joinedBadgeText(candidates: readonly CandidateEntry[]): string {
  return `${candidates.filter((entry) => entry.joined).length} / ${candidates.length} joined`;
}

interface VideoCallCardProps {
  videoUrl: string | undefined;
  candidates: readonly CandidateEntry[] | undefined;
  expanded: boolean;
  access?: RoomAccess;
}

export function VideoCallCard({ videoUrl, candidates, expanded, access }: VideoCallCardProps) {
  // Joined in the record is not the same as seeing each other: the room page says when media finds no path.
  const [mediaConnected, setMediaConnected] = useState(true);
  return (
    <Card className="overflow-hidden">
      <CardTitleRow>
        <div className="flex items-center gap-2">
          <h2 className="font-semibold text-slate-900">Video Interview</h2>
          {mediaConnected ? (
            <span className="inline-flex items-center gap-1.5 text-xs text-green-700">
              <span aria-hidden className="h-2 w-2 rounded-full bg-green-500" />
              Live
            </span>
          ) : (
            <span role="status" className="inline-flex items-center gap-1.5 text-xs text-amber-800">
              <span aria-hidden className="h-2 w-2 rounded-full bg-amber-500" />
              Media not connecting
            </span>
          )}
        </div>
        {candidates && <Badge tone="blue">{joinedBadgeText(candidates)}</Badge>}
      </CardTitleRow>
      <div className={expanded ? 'h-[60vh] p-2' : 'aspect-video p-2'}>
        {videoUrl ? (
          <VideoCallFrame roomUrl={videoUrl} access={access} onMediaPath={setMediaConnected} />
        ) : (
          <div className="flex h-full flex-col items-center justify-center gap-2 rounded-[12px] bg-slate-100 text-slate-500">
            <Users aria-hidden className="h-10 w-10" />
            <p className="font-medium">No video URL found in session</p>
            <p className="text-sm">Waiting for video connection...</p>
          </div>
        )}
      </div>
    </Card>
  );
}

interface EmbeddedContentCardProps {
  content: ShownEmbed;
  expanded: boolean;
  onRemove(): void;
}

export function EmbeddedContentCard({ content, expanded, onRemove }: EmbeddedContentCardProps) {
  return (
    <Card className="overflow-hidden">
      <CardTitleRow>
        <h2 className="truncate font-semibold text-slate-900">Embedded: {content.title}</h2>
        <div className="flex gap-1">
          <OpenInNewWindowButton address={content.url} />
          <Button variant="ghost" size="icon" aria-label="Remove embedded content" title="Remove embedded content" onClick={onRemove}>
            <Trash2 aria-hidden className="h-4 w-4" />
          </Button>
        </div>
      </CardTitleRow>
      <div className={expanded ? 'h-[50vh]' : 'aspect-video'}>
        <EmbeddedFrame address={content.url} title={content.title} policy={FRAME_POLICY} />
      </div>
    </Card>
  );
}
