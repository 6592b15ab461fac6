import { useId } from 'react';
import { Button, Dialog, Input, Label } from '../lib/ui';
import { embeddableAddress } from './embedded-link';

interface SessionMonitorLinkDialogProps {
  input: string;
  onInput(text: string): void;
  onSave(): void;
  onSkip(): void;
}

export function SessionMonitorLinkDialog({ input, onInput, onSave, onSkip }: SessionMonitorLinkDialogProps) {
  const id = useId();
  return (
    <Dialog labelledBy={`${id}-title`} describedBy={`${id}-text`} onClose={onSkip}>
      <h2 id={`${id}-title`} className="text-lg font-semibold text-slate-900">
        Add Session Link
      </h2>
      <p id={`${id}-text`} className="text-sm text-slate-600">
        Enter a URL to embed in this session. This could be a form, video call, document, or any web content you want to display during the interview.
      </p>
      <div className="space-y-2">
        <Label htmlFor={`${id}-url`}>URL to Embed</Label>
        <Input
          id={`${id}-url`}
          type="url"
          autoFocus
          value={input}
          onChange={(event) => onInput(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') onSave();
          }}
          placeholder="https://forms.gle/your-form or https://zoom.us/j/123456789"
        />
        <p className="text-xs text-slate-500">Examples: Google Forms, Zoom meetings, shared documents, coding platforms, etc.</p>
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onSkip}>
          Skip for Now
        </Button>
        <Button onClick={onSave} disabled={embeddableAddress(input) === null}>
          Embed Link
        </Button>
      </div>
    </Dialog>
  );
}
