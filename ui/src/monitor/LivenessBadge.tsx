import { Badge } from '../lib/ui';
import { livenessText, type Liveness } from './candidate-liveness';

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
