import { ChevronDown } from 'lucide-react';
import { type KeyboardEvent, useEffect, useRef, useState } from 'react';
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

// Which option takes focus when the list opens from the keyboard.
type OpenFocus = 'none' | 'first' | 'last';

/**
 * A list box rather than a native select, so each candidate can carry its
 * "Online" badge; the arrow keys move into and along its options as in a
 * native one.
 */
export function SessionMonitorCandidateSelector({
  candidates,
  selectedId,
  onSelect,
  placeholder = 'Select candidate to monitor',
  livenessOf = null,
}: SessionMonitorCandidateSelectorProps) {
  const [open, setOpen] = useState(false);
  const [openFocus, setOpenFocus] = useState<OpenFocus>('none');
  const trigger = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const selected = candidates.find((candidate) => candidate.userId === selectedId);
  const options = () => [...(list.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? [])];

  useEffect(() => {
    if (!open || openFocus === 'none') return;
    const all = options();
    const chosen = all.find((option) => option.getAttribute('aria-selected') === 'true');
    (openFocus === 'first' ? (chosen ?? all[0]) : (chosen ?? all.at(-1)))?.focus();
    setOpenFocus('none');
  }, [open, openFocus]);

  const close = () => {
    setOpen(false);
    trigger.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const all = options();
    const at = all.indexOf(document.activeElement as HTMLElement);
    const move = (index: number) => {
      event.preventDefault();
      all[Math.max(0, Math.min(all.length - 1, index))]?.focus();
    };
    if (event.key === 'Escape' && open) {
      event.stopPropagation();
      close();
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      const down = event.key === 'ArrowDown';
      if (!open) {
        event.preventDefault();
        setOpen(true);
        setOpenFocus(down ? 'first' : 'last');
      } else if (at === -1) move(down ? 0 : all.length - 1);
      else move(at + (down ? 1 : -1));
    } else if (open && event.key === 'Home') move(0);
    else if (open && event.key === 'End') move(all.length - 1);
  };

  return (
    <div
      className="relative min-w-0 max-w-full"
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setOpen(false);
      }}
      onKeyDown={onKeyDown}
    >
      <button
        ref={trigger}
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
        <div ref={list} role="listbox" className="absolute left-0 z-20 mt-1 w-full min-w-72 rounded-md border border-slate-200 bg-white py-1 shadow-lg">
          {candidates.map((candidate, index) => (
            <button
              key={`${candidate.userId}:${index}`}
              type="button"
              role="option"
              aria-selected={candidate.userId === selectedId}
              tabIndex={-1}
              onClick={() => {
                onSelect(candidate.userId);
                close();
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
