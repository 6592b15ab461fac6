// The side column: whom the owner watches, the counts, the search and the
// monitored candidate's processes in three short lists.
import { ProcessSearch } from '../local-pages/ProcessList';
import type { SessionMonitorEngine } from '../monitor/session-monitor-engine';
import type { MonitorState, MonitorView } from '../monitor/session-monitor-state';
import { SessionMonitorCandidateSelector } from '../monitor/SessionMonitorCandidateSelector';
import type { Liveness, UpdatingEntry } from '../monitor/candidate-liveness';
import { LivenessBadge, MonitoringChip } from '../monitor/CandidateBadges';
import { MonitoredProcessLists, ProcessCountTiles } from '../monitor/MonitoredProcessLists';
import { IntegritySignalsCard } from '../integrity/IntegritySignalsCard';

interface VideoMonitorSidePanelProps {
  state: MonitorState;
  view: MonitorView;
  engine: SessionMonitorEngine;
  /** Null where liveness is not shown. */
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
}

export function VideoMonitorSidePanel({ state, view, engine, livenessOf }: VideoMonitorSidePanelProps) {
  const candidates = state.session?.candidates ?? [];
  const monitored = state.monitoredCandidate;
  const liveness = monitored && livenessOf ? livenessOf(monitored) : null;
  // The lists name no candidate here (the chip above does): their headers only say how fresh they are.
  const listAside = liveness && <LivenessBadge liveness={liveness} />;
  return (
    <div className="space-y-4">
      {state.role === 'owner' && candidates.length > 0 && (
        <SessionMonitorCandidateSelector
          candidates={candidates}
          selectedId={state.selectedCandidateId}
          onSelect={(userId) => engine.selectCandidate(userId)}
          placeholder="Select candidate"
          livenessOf={livenessOf}
        />
      )}
      <ProcessCountTiles state={state} view={view} />
      {monitored && <MonitoringChip email={monitored.email} liveness={liveness} />}
      <ProcessSearch value={state.searchText} onChange={(text) => engine.setSearchText(text)} placeholder="Search processes..." />
      <MonitoredProcessLists view={view} suspiciousTitle="Suspicious Activity" aside={listAside} namesCandidate={false} />
      <IntegritySignalsCard entry={monitored} aside={listAside} />
    </div>
  );
}
