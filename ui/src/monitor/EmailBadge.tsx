import { Badge } from '../lib/ui';

/** The candidate's e-mail as a badge that shortens to fit its header, with the whole address as its tooltip. */
export function EmailBadge({ email }: { email: string }) {
  return (
    <Badge tone="blue" className="min-w-0 max-w-full" title={email}>
      <span className="truncate">{email}</span>
    </Badge>
  );
}
