// The side panel: time and activity warnings, the counts, the search and
// the monitored candidate's processes in three lists.
import { Activity, Clock, ShieldAlert, type LucideIcon } from 'lucide-react';
import { Alert, Badge } from '../lib/ui';
import { LoadingMessage } from '../local-pages/LoadingMessage';
import { ProcessListCard } from '../local-pages/ProcessListCard';
import { ProcessRow } from '../local-pages/ProcessRow';
import { ProcessSearch } from '../local-pages/ProcessSearch';
import type { MonitorState, MonitorView } from './session-monitor-state';
import { clockText, flaggedTotalText } from './session-monitor-texts';
import { SuspiciousAlert } from '../local-pages/SuspiciousAlert';
import type { Liveness, UpdatingEntry } from './candidate-liveness';
import { EmailBadge } from './EmailBadge';
import { LivenessBadge } from './LivenessBadge';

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
      {view.showsEndingWarning && (
        <Alert tone="warning" className="flex items-center gap-2 font-medium">
          <Clock aria-hidden className="h-4 w-4 shrink-0" />
          <span>Session ends in {clockText(state.remainingSeconds)}</span>
        </Alert>
      )}
      {view.flaggedTotal > 0 && <SuspiciousAlert text={flaggedTotalText(view.flaggedTotal)} />}
      {state.loading ? <LoadingMessage text="Loading..." /> : <ProcessLists state={state} view={view} livenessOf={livenessOf} onSearch={onSearch} />}
    </div>
  );
}

function ProcessLists({ state, view, livenessOf, onSearch }: SessionMonitorSidePanelProps) {
  const { classification } = view;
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
      <div className="grid grid-cols-2 gap-3">
        <CountTile label="Processes" count={state.shownProcesses.length} tone="text-slate-800" Icon={Activity} />
        <CountTile label="Suspicious" count={view.monitoredSuspiciousCount} tone="text-red-600" Icon={ShieldAlert} />
      </div>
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
      {classification.suspicious.length > 0 && (
        <ProcessListCard title="Suspicious Processes" alarming aside={emailBadge}>
          {classification.suspiciousGroups.map((group) => (
            <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="ALERT" tone="suspicious" />
          ))}
        </ProcessListCard>
      )}
      <ProcessListCard
        title={`Applications (${classification.applicationGroups.length})`}
        aside={emailBadge}
        isEmpty={classification.applicationGroups.length === 0}
        emptyText={monitored ? 'No applications found for this candidate' : 'No applications found'}
      >
        {classification.applicationGroups.map((group) => (
          <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="APP" tone="application" />
        ))}
      </ProcessListCard>
      <ProcessListCard
        title={`System (${classification.system.length})`}
        aside={emailBadge}
        isEmpty={classification.system.length === 0}
        emptyText={monitored ? 'No system processes found for this candidate' : 'No system processes found'}
      >
        {classification.system.map((process, index) => (
          <ProcessRow key={`${process.pid}:${index}`} name={process.name} pid={process.pid} badge="SAFE" tone="system" />
        ))}
      </ProcessListCard>
    </>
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
