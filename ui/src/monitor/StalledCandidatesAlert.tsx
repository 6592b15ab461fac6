import { TriangleAlert } from 'lucide-react';
import type { CandidateEntry } from '../sessions/session-record';
import { stalledAlertText, type Liveness, type UpdatingEntry } from './candidate-liveness';

interface StalledCandidatesAlertProps {
  candidates: readonly CandidateEntry[];
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
}

/** One amber line per candidate whose page has been silent past the alert threshold. */
export function StalledCandidatesAlert({ candidates, livenessOf }: StalledCandidatesAlertProps) {
  if (livenessOf === null) return null;
  const stalled = candidates.flatMap((entry) => {
    const liveness = livenessOf(entry);
    return liveness?.state === 'stalled' && liveness.alert ? [{ entry, seconds: liveness.seconds }] : [];
  });
  if (stalled.length === 0) return null;
  return (
    <div role="alert" className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm font-medium text-amber-800">
      {stalled.map(({ entry, seconds }, index) => (
        <p key={`${entry.userId}:${index}`} className="flex items-start gap-2 break-words">
          <TriangleAlert aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
          <span className="min-w-0">{stalledAlertText(entry.email, seconds)}</span>
        </p>
      ))}
    </div>
  );
}
