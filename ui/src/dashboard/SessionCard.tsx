import { AlertTriangle, Clock, Eye } from 'lucide-react';
import type { ReactNode } from 'react';
import { Badge, Button, classNames } from '../lib/ui';
import type { SessionCardView } from './session-card-facts';

export interface SessionCardProps {
  card: SessionCardView;
  /** Its End or Delete is running. */
  busy: boolean;
  onEnd: () => void;
  onDelete: () => void;
  onView: () => void;
  /** The "Report" control, drawn before "View". */
  report?: ReactNode;
}

export function SessionCard({ card, busy, onEnd, onDelete, onView, report }: SessionCardProps) {
  const onAction = card.action === 'End' ? onEnd : onDelete;
  // Not the shared Card: its white ground would cover the red tint.
  const look = card.suspicious ? 'border-red-300 bg-red-50' : 'border-slate-200 bg-white';
  return (
    <article aria-label={card.name} className={classNames('flex flex-wrap items-center justify-between gap-4 rounded-xl border p-4 shadow-sm', look)}>
      <div className="min-w-0 space-y-1">
        <div className="flex flex-wrap items-center gap-2">
          <h3 className="truncate font-semibold text-slate-900">{card.name}</h3>
          {card.suspicious && <AlertTriangle role="img" aria-label="Suspicious activity" className="h-4 w-4 text-red-600" />}
          <Badge tone={card.badge.tone}>{card.badge.label}</Badge>
        </div>
        <p className="flex flex-wrap items-center gap-x-2 text-sm text-slate-600">
          <span className="font-mono">{card.id}</span>
          <span>•</span>
          <span>{card.created}</span>
          <span>•</span>
          <span>{`${card.processes} processes`}</span>
          {card.suspiciousProcesses > 0 && (
            <>
              <span>•</span>
              <span className="text-red-700">{`${card.suspiciousProcesses} suspicious`}</span>
            </>
          )}
        </p>
        {card.timeRemaining !== null && (
          <p className="flex items-center gap-1 text-sm text-blue-700">
            <Clock aria-hidden className="h-4 w-4" />
            {`Time remaining: ${card.timeRemaining}`}
          </p>
        )}
      </div>
      <div className="flex items-center gap-2">
        {card.action && (
          <Button variant={card.action === 'End' ? 'outline' : 'destructive'} size="small" disabled={busy} onClick={onAction}>
            {busy ? '...' : card.action}
          </Button>
        )}
        {report}
        <Button size="small" onClick={onView}>
          <Eye aria-hidden className="h-4 w-4" />
          View
        </Button>
      </div>
    </article>
  );
}
