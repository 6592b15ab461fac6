// The side panel: time and activity warnings, the counts, the search and
// the monitored candidate's processes in three lists.
import { Badge } from '../lib/ui';
import { LoadingMessage } from '../local-pages/PageMessages';
import { ProcessSearch } from '../local-pages/ProcessList';
import type { MonitorState, MonitorView } from './session-monitor-state';
import { SessionMonitorWarnings } from './SessionMonitorStatus';
import type { Liveness, UpdatingEntry } from './candidate-liveness';
import { EmailBadge, LivenessBadge } from './CandidateBadges';
import { MonitoredProcessLists, ProcessCountTiles } from './MonitoredProcessLists';
import { IntegritySignalsCard } from '../integrity/IntegritySignalsCard';

interface SessionMonitorSidePanelProps {
  state: MonitorState;
  view: MonitorView;
  /** Null where liveness is not shown. */
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
  onSearch(text: string): void;
}

export function SessionMonitorSidePanel({ state, view, livenessOf, onSearch }: SessionMonitorSidePanelProps) {
  return (
    <div className="space-y-4">
      <SessionMonitorWarnings state={state} view={view} />
      {state.loading ? <LoadingMessage text="Loading..." /> : <ProcessLists state={state} view={view} livenessOf={livenessOf} onSearch={onSearch} />}
    </div>
  );
}

function ProcessLists({ state, view, livenessOf, onSearch }: SessionMonitorSidePanelProps) {
  const monitored = state.monitoredCandidate;
  const emailBadge = monitored && (
    <>
      <EmailBadge email={monitored.email} />
      {livenessOf && <LivenessBadge liveness={livenessOf(monitored)} />}
    </>
  );
  const customEntries = state.session?.customSuspiciousApps ?? [];
  return (
    <>
      <ProcessCountTiles state={state} view={view} />
      <ProcessSearch value={state.searchText} onChange={onSearch} placeholder="Search processes..." />
      {customEntries.length > 0 && (
        <div className="rounded-md border border-slate-200 bg-white p-3">
          <p className="text-sm font-medium text-slate-700">Custom Suspicious Apps:</p>
          <div className="mt-2 flex flex-wrap gap-2">
            {customEntries.map((entry, index) => (
              <Badge key={`${entry}:${index}`} tone="orange">
                {entry}
              </Badge>
            ))}
          </div>
        </div>
      )}
      <MonitoredProcessLists view={view} suspiciousTitle="Suspicious Processes" aside={emailBadge} namesCandidate={monitored !== null} />
      <IntegritySignalsCard entry={monitored} aside={emailBadge} />
    </>
  );
}
