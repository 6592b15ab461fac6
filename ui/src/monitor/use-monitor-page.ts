import type { ReadableStore } from '../lib/state-store';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import { isFinished } from '../sessions/session-record';
import { CandidateLiveness, type Liveness, type LivenessDependencies, type UpdatingEntry } from './candidate-liveness';
import { MONITOR_TEXTS, type SessionMonitorEngine } from './session-monitor-engine';

/**
 * The liveness of the session's candidates, redrawn every second while
 * `watching`; null when the screen should show none (an ended session).
 * `viewerConnected` is this page's own connection.
 */
export function useCandidateLiveness(
  entries: readonly UpdatingEntry[],
  watching: boolean,
  viewerConnected = true,
  deps?: LivenessDependencies,
): ((entry: UpdatingEntry) => Liveness | null) | null {
  const tracker = useScreenModel(() => new CandidateLiveness(deps), watching);
  useStoreState(tracker);
  tracker.viewerConnected(viewerConnected);
  tracker.observe(entries);
  return watching ? (entry) => tracker.of(entry) : null;
}

/**
 * What both monitor pages draw from: the engine's state and view, the
 * screen's own state, the candidates' liveness, and whether the owner is
 * reviewing an ended session: read only, until the dashboard's clean-up
 * removes its record (anyone else gets the error).
 */
export function useMonitorPage<S>(model: ReadableStore<S> & { engine: SessionMonitorEngine }) {
  const { engine } = model;
  const state = useStoreState(engine);
  const screen = useStoreState(model);
  const view = engine.view();
  const candidates = state.session?.candidates ?? [];
  // Only a running session has pages that should still be sending.
  const livenessOf = useCandidateLiveness(
    candidates,
    state.error === null && state.session !== null && !isFinished(state.session.status),
    state.connection !== 'reconnecting',
  );
  const review = state.error === MONITOR_TEXTS.expired && state.role === 'owner' && state.session !== null;
  return { engine, state, screen, view, candidates, livenessOf, review };
}
