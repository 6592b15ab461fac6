import { memo } from 'react';
import { BreakableName } from './BreakableName';

export type RowTone = 'suspicious' | 'application' | 'system';

const BADGE_TONES: Record<RowTone, string> = {
  suspicious: 'bg-red-100 text-red-700',
  application: 'bg-blue-100 text-blue-700',
  system: 'bg-green-100 text-green-700',
};

interface ProcessRowProps {
  name: string;
  pid: string;
  /** Processes counted into a grouped row; a single process shows no count. */
  processCount?: number;
  badge: string;
  tone: RowTone;
}

// Memoised on its plain props: a monitor redraws its lists for every record
// and every clock tick, and from one second to the next all but a few of
// some hundred rows are the same, so only those few are drawn again.
export const ProcessRow = memo(function ProcessRow({ name, pid, processCount = 1, badge, tone }: ProcessRowProps) {
  return (
    <li className="flex items-center justify-between gap-3 px-4 py-2">
      <div className="min-w-0">
        <p className="break-words text-sm font-medium text-slate-800">
          <BreakableName name={name} />
        </p>
        <p className="text-xs text-slate-500">
          PID: <span className="font-mono">{pid}</span>
          {processCount > 1 && ` • ${processCount} processes`}
        </p>
      </div>
      <span className={`shrink-0 rounded-full px-2 py-0.5 text-xs font-semibold ${BADGE_TONES[tone]}`}>{badge}</span>
    </li>
  );
});
