// How a candidate is named and how fresh their list is, as badges and chips.
import { Badge } from '../lib/ui';
import { type Liveness, livenessText } from './candidate-liveness';

interface MonitoringChipProps {
  email: string;
  /** The live monitor counts the entry's processes here; the video monitor has its count tiles. */
  processCount?: number;
  /** Null where liveness is not shown. */
  liveness: Liveness | null;
}

/** "Monitoring: " and the watched candidate; a long address shortens, with the whole of it as tooltip. */
export function MonitoringChip({ email, processCount, liveness }: MonitoringChipProps) {
  return (
    <span className="inline-flex min-w-0 max-w-full items-center gap-2 rounded-md border border-blue-200 bg-blue-50 px-3 py-2 text-sm text-blue-800">
      <span className="truncate" title={email}>
        Monitoring: {email}
      </span>
      {processCount !== undefined && (
        <Badge tone="blue" className="shrink-0 whitespace-nowrap">
          {processCount} processes
        </Badge>
      )}
      <LivenessBadge liveness={liveness} />
    </span>
  );
}

/** The candidate's e-mail as a badge that shortens to fit its header, with the whole address as its tooltip. */
export function EmailBadge({ email }: { email: string }) {
  return (
    <Badge tone="blue" className="min-w-0 max-w-full" title={email}>
      <span className="truncate">{email}</span>
    </Badge>
  );
}

/** "Live" while the candidate's page sends, how long it has been silent (amber) once it stops. */
export function LivenessBadge({ liveness }: { liveness: Liveness | null }) {
  if (liveness === null) return null;
  const live = liveness.state === 'live';
  return (
    <Badge tone={live ? 'green' : 'amber'} className="shrink-0 whitespace-nowrap" data-liveness={liveness.state}>
      {livenessText(liveness)}
    </Badge>
  );
}
