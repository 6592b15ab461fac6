// The monitored candidate's history of flagged processes, oldest first: the
// owner may mark an entry harmless, which strikes it through and counts it
// apart; nothing leaves the list.
import { BreakableName, ProcessListCard } from '../local-pages/ProcessList';
import { Badge, Button } from '../lib/ui';
import type { ProcessEntry } from '../sessions/session-record';
import { reportTime } from './evidence-report';
import { dismissalOf, historyCounts } from './history-dismissals';
import type { MonitorState } from './session-monitor-state';

interface FlaggedHistoryCardProps {
  state: Pick<MonitorState, 'session' | 'monitoredCandidate' | 'role'>;
  /** Absent where nobody may dismiss (an ended session under review). */
  onDismiss?: (candidateId: string, entry: ProcessEntry) => void;
}

export function FlaggedHistoryCard({ state, onDismiss }: FlaggedHistoryCardProps) {
  const candidate = state.monitoredCandidate;
  const history = candidate?.suspiciousProcessHistory ?? [];
  if (!candidate || history.length === 0) return null;
  const { dismissed } = historyCounts(state.session, candidate);
  const mayDismiss = state.role === 'owner' && onDismiss !== undefined;
  return (
    <ProcessListCard title={`Flagged history (${history.length})`} aside={dismissed > 0 && <Badge tone="grey">{`${dismissed} dismissed`}</Badge>}>
      {history.map((entry, index) => {
        const dismissal = dismissalOf(state.session, candidate.userId, entry);
        return (
          <li key={`${entry.pid}:${entry.name}:${index}`} className="flex items-center justify-between gap-3 px-4 py-2">
            <div className={dismissal ? 'min-w-0 text-slate-500' : 'min-w-0'}>
              <p className={`text-sm font-medium wrap-anywhere ${dismissal ? 'line-through' : 'text-slate-800'}`}>
                <BreakableName name={entry.name} />
              </p>
              <p className="text-xs text-slate-600">
                PID: <span className="font-mono">{entry.pid}</span> • first detected {reportTime(entry.detectedAt)}
              </p>
              {dismissal && (
                <p className="text-xs text-slate-600">
                  Dismissed by {dismissal.dismissedBy === state.session?.userId ? 'the owner' : dismissal.dismissedBy} at {reportTime(dismissal.dismissedAt)}
                </p>
              )}
            </div>
            {!dismissal && mayDismiss && (
              <Button variant="outline" size="small" aria-label={`Dismiss ${entry.name}`} onClick={() => onDismiss(candidate.userId, entry)}>
                Dismiss
              </Button>
            )}
          </li>
        );
      })}
    </ProcessListCard>
  );
}
