import { ChevronDown } from 'lucide-react';
import { useState } from 'react';
import type { CandidateEntry } from '../sessions/session-record';
import { Badge, classNames } from '../lib/ui';
import type { Liveness, UpdatingEntry } from './candidate-liveness';
import { LivenessBadge } from './CandidateBadges';

interface SessionMonitorCandidateSelectorProps {
  candidates: readonly CandidateEntry[];
  selectedId: string | null;
  onSelect(userId: string): void;
  placeholder?: string;
  livenessOf?: ((entry: UpdatingEntry) => Liveness | null) | null;
}

/** A list box rather than a native select, so each candidate can carry its "Online" badge. */
export function SessionMonitorCandidateSelector({
  candidates,
  selectedId,
  onSelect,
  placeholder = 'Select candidate to monitor',
  livenessOf = null,
}: SessionMonitorCandidateSelectorProps) {
  const [open, setOpen] = useState(false);
  const selected = candidates.find((candidate) => candidate.userId === selectedId);
  return (
    <div
      className="relative min-w-0 max-w-full"
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setOpen(false);
      }}
      onKeyDown={(event) => {
        if (event.key === 'Escape') setOpen(false);
      }}
    >
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="inline-flex h-10 min-w-56 max-w-full items-center justify-between gap-2 rounded-md border border-slate-300 bg-white px-3 text-sm shadow-sm hover:bg-slate-50"
      >
        <span className={classNames('truncate', selected ? 'text-slate-900' : 'text-slate-500')} title={selected?.email}>
          {selected ? selected.email : placeholder}
        </span>
        <ChevronDown aria-hidden className="h-4 w-4 text-slate-500" />
      </button>
      {open && (
        <div role="listbox" className="absolute left-0 z-20 mt-1 w-full min-w-72 rounded-md border border-slate-200 bg-white py-1 shadow-lg">
          {candidates.map((candidate, index) => (
            <button
              key={`${candidate.userId}:${index}`}
              type="button"
              role="option"
              aria-selected={candidate.userId === selectedId}
              onClick={() => {
                onSelect(candidate.userId);
                setOpen(false);
              }}
              className={classNames(
                'flex w-full items-center justify-between gap-2 px-3 py-2 text-left text-sm hover:bg-slate-100',
                candidate.userId === selectedId && 'bg-slate-50 font-medium',
              )}
            >
              <span className="min-w-0 truncate" title={candidate.email}>
                {candidate.email}
              </span>
              <span className="flex shrink-0 items-center gap-1">
                {candidate.joined && <Badge tone="green">Online</Badge>}
                {livenessOf && <LivenessBadge liveness={livenessOf(candidate)} />}
              </span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
