import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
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
  const tracker = useScreenModel(() => new CandidateLiveness(deps), watching);
  useStoreState(tracker);
  tracker.observe(entries);
  return watching ? (entry) => tracker.of(entry) : null;
}
