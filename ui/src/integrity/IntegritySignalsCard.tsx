// The "Integrity signals" section both monitors draw under the process lists,
// for the interviewer and for the candidate, who sees what is shared: what
// the candidate's machine shows now, then what it showed earlier.
import type { ReactNode } from 'react';
import { Badge, type BadgeTone } from '../lib/ui';
import { ProcessListCard } from '../local-pages/ProcessList';
import type { CandidateEntry } from '../sessions/session-record';
import { integrityRows, severityLabel } from './integrity-signals';

const TONES: Record<string, BadgeTone> = { alert: 'red', warning: 'orange', notice: 'amber', state: 'blue' };

export function IntegritySignalsCard({ entry, aside }: { entry: CandidateEntry | null; aside?: ReactNode }) {
  if (!entry) return null;
  const rows = integrityRows(entry);
  return (
    <ProcessListCard
      title="Integrity signals"
      aside={aside}
      alarming={rows.some(({ signal, live }) => live && signal.severity === 'alert')}
      isEmpty={rows.length === 0}
      emptyText="Nothing hides beside the processes"
    >
      {rows.map(({ signal, live }) => (
        <li key={signal.key} className="flex items-start justify-between gap-3 px-4 py-2" aria-label={signal.title}>
          <div className="min-w-0 text-sm">
            <p className="font-medium text-slate-900">
              {signal.title}
              {signal.process && <span className="font-normal text-slate-700">{` — ${signal.process}`}</span>}
            </p>
            <p className="text-xs text-slate-500">
              {signal.pid && `PID: ${signal.pid} • `}
              {signal.evidence}
              {!live && ' • earlier, not now'}
            </p>
          </div>
          <Badge tone={live ? (TONES[signal.severity] ?? 'grey') : 'grey'} variant={live ? 'solid' : 'outline'}>
            {severityLabel(signal.severity)}
          </Badge>
        </li>
      ))}
    </ProcessListCard>
  );
}
