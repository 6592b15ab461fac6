import { useEffect, useState } from 'react';
import { useStoreState } from '../lib/state-store';
import { CandidateLiveness, type Liveness, type LivenessDependencies, type UpdatingEntry } from './candidate-liveness';

/**
 * The liveness of the session's candidates, redrawn every second while
 * `watching`; null when the screen should show none (an ended session).
 */
export function useCandidateLiveness(
  entries: readonly UpdatingEntry[],
  watching: boolean,
  deps?: LivenessDependencies,
): ((entry: UpdatingEntry) => Liveness | null) | null {
  const [tracker] = useState(() => new CandidateLiveness(deps));
  useStoreState(tracker);
  useEffect(() => {
    if (!watching) return;
    tracker.start();
    return () => tracker.stop();
  }, [tracker, watching]);
  tracker.observe(entries);
  return watching ? (entry) => tracker.of(entry) : null;
}
