// The main column: the session's link in a frame, or an invitation to add one.
import { Globe, Link } from 'lucide-react';
import { Badge, Button, Card } from '../lib/ui';
import { hostNameOf } from './embedded-link';
import { EmbeddedFrame, OpenInNewWindowButton, type FramePolicy } from './EmbeddedFrame';

// Whatever either person embeds may run its own scripts and hold its own
// origin, and may ask for the camera, microphone, full screen and screen
// capture (a video call), but cannot reach this page.
const FRAME_POLICY: FramePolicy = {
  allow: 'camera; microphone; fullscreen; display-capture',
  sandbox: 'allow-scripts allow-same-origin allow-forms allow-popups allow-modals',
};

interface SessionMonitorEmbeddedContentProps {
  address: string | null;
  onAddLink(): void;
}

export function SessionMonitorEmbeddedContent({ address, onAddLink }: SessionMonitorEmbeddedContentProps) {
  if (address === null) {
    return (
      <Card className="flex flex-wrap items-center gap-x-4 gap-y-2 p-4">
        <Globe aria-hidden className="h-8 w-8 shrink-0 text-slate-400" />
        <div className="min-w-0 flex-1">
          <h2 className="font-semibold text-slate-900">No Content Embedded</h2>
          <p className="text-sm text-slate-500">Click "Add Link" to embed a website, form, video call, or any web content for this session.</p>
        </div>
        <Button onClick={onAddLink}>
          <Link aria-hidden className="h-4 w-4" />
          Add Link Now
        </Button>
      </Card>
    );
  }

  return (
    <Card className="overflow-hidden">
      <div className="flex items-center justify-between gap-2 border-b border-slate-200 px-4 py-3">
        <div className="flex items-center gap-2">
          <h2 className="font-semibold text-slate-900">Embedded Content</h2>
          <Badge tone="green" className="gap-1.5">
            <span aria-hidden className="h-2 w-2 animate-pulse rounded-full bg-green-500" />
            Live
          </Badge>
        </div>
        <OpenInNewWindowButton address={address} />
      </div>
      <div className="aspect-video bg-slate-100">
        <EmbeddedFrame address={address} title="Embedded Content" policy={FRAME_POLICY} />
      </div>
      <div className="flex items-center justify-between gap-4 px-4 py-2 text-xs text-slate-500">
        <span className="shrink-0">Embedded: {hostNameOf(address)}</span>
        <span className="truncate" title={address}>
          {address}
        </span>
      </div>
    </Card>
  );
}
