// The side column: whom the owner watches, the counts, the search and the
// monitored candidate's processes in three short lists.
import { Activity, ShieldAlert, type LucideIcon } from 'lucide-react';
import { ProcessListCard } from '../local-pages/ProcessListCard';
import { ProcessRow } from '../local-pages/ProcessRow';
import { ProcessSearch } from '../local-pages/ProcessSearch';
import type { SessionMonitorEngine } from '../monitor/session-monitor-engine';
import type { MonitorState, MonitorView } from '../monitor/session-monitor-state';
import { SessionMonitorCandidateSelector } from '../monitor/SessionMonitorCandidateSelector';
import type { Liveness, UpdatingEntry } from '../monitor/candidate-liveness';
import { LivenessBadge } from '../monitor/LivenessBadge';
import { MonitoringChip } from '../monitor/MonitoringChip';

interface VideoMonitorSidePanelProps {
  state: MonitorState;
  view: MonitorView;
  engine: SessionMonitorEngine;
  /** Null where liveness is not shown. */
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
}

export function VideoMonitorSidePanel({ state, view, engine, livenessOf }: VideoMonitorSidePanelProps) {
  const { classification } = view;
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
      <div className="grid grid-cols-2 gap-3">
        <CountTile label="Processes" count={state.shownProcesses.length} tone="text-slate-800" Icon={Activity} />
        <CountTile label="Suspicious" count={view.monitoredSuspiciousCount} tone="text-red-600" Icon={ShieldAlert} />
      </div>
      {monitored && <MonitoringChip email={monitored.email} liveness={liveness} />}
      <ProcessSearch value={state.searchText} onChange={(text) => engine.setSearchText(text)} placeholder="Search processes..." />
      {classification.suspicious.length > 0 && (
        <ProcessListCard title="Suspicious Activity" alarming aside={listAside}>
          {classification.suspiciousGroups.map((group) => (
            <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="ALERT" tone="suspicious" />
          ))}
        </ProcessListCard>
      )}
      <ProcessListCard
        title={`Applications (${classification.applicationGroups.length})`}
        aside={listAside}
        isEmpty={classification.applicationGroups.length === 0}
        emptyText="No applications found"
      >
        {classification.applicationGroups.map((group) => (
          <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="APP" tone="application" />
        ))}
      </ProcessListCard>
      <ProcessListCard
        title={`System (${classification.system.length})`}
        aside={listAside}
        isEmpty={classification.system.length === 0}
        emptyText="No system processes found"
      >
        {classification.system.map((process, index) => (
          <ProcessRow key={`${process.pid}:${index}`} name={process.name} pid={process.pid} badge="SAFE" tone="system" />
        ))}
      </ProcessListCard>
    </div>
  );
}

interface CountTileProps {
  label: string;
  count: number;
  tone: string;
  Icon: LucideIcon;
}

function CountTile({ label, count, tone, Icon }: CountTileProps) {
  return (
    <div role="group" aria-label={label} className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="flex items-center justify-between text-xs text-slate-500">
        <span>{label}</span>
        <Icon aria-hidden className={`h-4 w-4 ${tone}`} />
      </div>
      <p className={`mt-1 text-2xl font-semibold ${tone}`}>{count}</p>
    </div>
  );
}
