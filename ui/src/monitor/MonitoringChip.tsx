import { Badge } from '../lib/ui';
import type { Liveness } from './candidate-liveness';
import { LivenessBadge } from './LivenessBadge';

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
