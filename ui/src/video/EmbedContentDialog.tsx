// The Embed Content dialog: a title, the address and six popular platforms.
import { X } from 'lucide-react';
import { useId } from 'react';
import { Button, Dialog, Input, Label } from '../lib/ui';
import { EMBED_PRESETS } from './embed-presets';
import type { VideoMonitorModel, VideoMonitorState } from './video-monitor-model';

export function EmbedContentDialog({ screen, model }: { screen: VideoMonitorState; model: VideoMonitorModel }) {
  const id = useId();
  return (
    <Dialog labelledBy={`${id}-title`} onClose={() => model.closeEmbedDialog()}>
      <div className="flex items-center justify-between">
        <h2 id={`${id}-title`} className="text-lg font-semibold text-slate-900">
          Embed Content
        </h2>
        <button type="button" aria-label="Close" onClick={() => model.closeEmbedDialog()} className="rounded p-1 text-slate-500 hover:bg-slate-100">
          <X aria-hidden className="h-4 w-4" />
        </button>
      </div>
      <div className="space-y-2">
        <Label htmlFor={`${id}-name`}>Content Title (Optional)</Label>
        <Input
          id={`${id}-name`}
          placeholder="e.g., 'Coding Challenge', 'Documentation'"
          value={screen.embedTitle}
          onChange={(event) => model.setEmbedTitle(event.target.value)}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor={`${id}-url`}>URL to Embed</Label>
        <Input
          id={`${id}-url`}
          placeholder="https://codepen.io/pen or codepen.io/pen"
          value={screen.embedUrl}
          onChange={(event) => model.setEmbedUrl(event.target.value)}
        />
      </div>
      <div className="rounded-md border border-slate-200 bg-slate-50 p-3">
        <p className="text-sm font-medium text-slate-700">Popular Platforms:</p>
        <div className="mt-2 grid grid-cols-3 gap-2">
          {EMBED_PRESETS.map((preset) => (
            <Button key={preset.title} variant="outline" size="small" onClick={() => model.usePreset(preset)}>
              {preset.title}
            </Button>
          ))}
        </div>
      </div>
      <div className="flex justify-end gap-2">
        <Button disabled={!model.canEmbed()} onClick={() => void model.embed()}>
          Embed Content
        </Button>
        <Button variant="outline" onClick={() => model.closeEmbedDialog()}>
          Cancel
        </Button>
      </div>
      <p className="text-xs text-slate-500">
        The embedded content will be visible to all participants in the session. Make sure the URL is accessible and appropriate for the interview.
      </p>
    </Dialog>
  );
}
