// The monitored candidate's processes as both monitors draw them: two count
// tiles, and the suspicious, application and system lists.
import type { ReactNode } from 'react';
import { Activity, type LucideIcon, ShieldAlert } from 'lucide-react';
import { ProcessListCard, ProcessRow } from '../local-pages/ProcessList';
import type { MonitorState, MonitorView } from './session-monitor-state';

export function ProcessCountTiles({ state, view }: { state: MonitorState; view: MonitorView }) {
  return (
    <div className="grid grid-cols-2 gap-3">
      <CountTile label="Processes" count={state.shownProcesses.length} tone="text-slate-800" Icon={Activity} />
      <CountTile label="Suspicious" count={view.monitoredSuspiciousCount} tone="text-red-600" Icon={ShieldAlert} />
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

interface MonitoredProcessListsProps {
  view: MonitorView;
  suspiciousTitle: string;
  /** Drawn in every list's header. */
  aside: ReactNode;
  /** Empty lists say they found nothing "for this candidate". */
  namesCandidate: boolean;
}

export function MonitoredProcessLists({ view, suspiciousTitle, aside, namesCandidate }: MonitoredProcessListsProps) {
  const { classification } = view;
  const forWhom = namesCandidate ? ' for this candidate' : '';
  return (
    <>
      {classification.suspicious.length > 0 && (
        <ProcessListCard title={suspiciousTitle} alarming aside={aside}>
          {classification.suspiciousGroups.map((group) => (
            <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="ALERT" tone="suspicious" />
          ))}
        </ProcessListCard>
      )}
      <ProcessListCard
        title={`Applications (${classification.applicationGroups.length})`}
        aside={aside}
        isEmpty={classification.applicationGroups.length === 0}
        emptyText={`No applications found${forWhom}`}
      >
        {classification.applicationGroups.map((group) => (
          <ProcessRow key={group.cleanName} name={group.cleanName} pid={group.pid} processCount={group.processCount} badge="APP" tone="application" />
        ))}
      </ProcessListCard>
      <ProcessListCard
        title={`System (${classification.system.length})`}
        aside={aside}
        isEmpty={classification.system.length === 0}
        emptyText={`No system processes found${forWhom}`}
      >
        {classification.system.map((process, index) => (
          <ProcessRow key={`${process.pid}:${index}`} name={process.name} pid={process.pid} badge="SAFE" tone="system" />
        ))}
      </ProcessListCard>
    </>
  );
}
