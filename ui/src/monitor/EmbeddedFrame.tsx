// Content either person embeds, as both monitors show it: the address in a
// sandboxed frame, and a way to open it in a window of its own. Addresses
// come from the record, which any participant may write: only web
// addresses are opened, and none of this page's own origin is framed.
import { ExternalLink } from 'lucide-react';
import { Button } from '../lib/ui';
import { frameableAddress, openableAddress } from './embedded-link';

/** What the content may use and the sandbox it runs in: each monitor grants its own. */
export interface FramePolicy {
  allow: string;
  sandbox: string;
}

export function EmbeddedFrame({ address, title, policy }: { address: string; title: string; policy: FramePolicy }) {
  const frameable = frameableAddress(address, window.location.origin);
  return frameable ? (
    <iframe src={frameable} title={title} allow={policy.allow} sandbox={policy.sandbox} className="h-full w-full border-0" />
  ) : (
    <p className="flex h-full items-center justify-center p-6 text-center text-sm text-slate-500">This address cannot be shown here.</p>
  );
}

/** Nothing for an address that is not a web address. */
export function OpenInNewWindowButton({ address }: { address: string }) {
  const openable = openableAddress(address);
  if (!openable) return null;
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-label="Open in new window"
      title="Open in new window"
      onClick={() => window.open(openable, '_blank', 'noopener,noreferrer')}
    >
      <ExternalLink aria-hidden className="h-4 w-4" />
    </Button>
  );
}
