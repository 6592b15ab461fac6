// The pieces every process list is drawn with, on the local pages and the
// monitors alike: the search, the card a list sits in, and its rows, whose
// long names wrap between folders.
import { Fragment, memo, type ReactNode } from 'react';
import { Search } from 'lucide-react';
import { SEARCH_PLACEHOLDER } from './local-page-texts';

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
        <p className="text-sm font-medium text-slate-800 wrap-anywhere">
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

// Where a long process name may wrap: after a path separator or a space,
// so "/Applications/Some Tool.app/Contents/MacOS/Some Tool" wraps between
// its folders rather than in the middle of one.

/** The name cut after every "/", "\\" and space; joined again they give the name back. */
export function breakablePieces(name: string): string[] {
  return name.match(/[^/\\ ]*(?:[/\\ ]+|$)/g)?.filter((piece) => piece !== '') ?? [];
}

/**
 * A name that wraps at its separators first; a single piece wider than the
 * line still wraps inside itself rather than overflow ("anywhere" rather
 * than "break-word", so that the piece does not widen a grid column or a
 * flex item to its own length either).
 */
export function BreakableName({ name }: { name: string }) {
  return (
    <>
      {breakablePieces(name).map((piece, index) => (
        <Fragment key={index}>
          {index > 0 && <wbr />}
          {piece}
        </Fragment>
      ))}
    </>
  );
}

interface ProcessSearchProps {
  value: string;
  onChange(value: string): void;
  placeholder?: string;
}

export function ProcessSearch({ value, onChange, placeholder = SEARCH_PLACEHOLDER }: ProcessSearchProps) {
  return (
    <div className="relative">
      <Search aria-hidden className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-slate-400" />
      <input
        type="text"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        placeholder={placeholder}
        className="w-full rounded-md border border-slate-300 bg-white py-2 pl-9 pr-3 text-sm text-slate-800 focus:border-slate-500 focus:outline-none"
      />
    </div>
  );
}

interface ProcessListCardProps {
  title: string;
  /** Shown instead of the rows when there are none; omitted when the card is only drawn with rows. */
  emptyText?: string;
  isEmpty?: boolean;
  alarming?: boolean;
  /** Drawn at the right of the title. */
  aside?: ReactNode;
  children: ReactNode;
}

export function ProcessListCard({ title, emptyText, isEmpty = false, alarming = false, aside, children }: ProcessListCardProps) {
  return (
    <section className={`min-w-0 rounded-lg border bg-white ${alarming ? 'border-red-300' : 'border-slate-200'}`}>
      <h2
        className={`flex flex-wrap items-center justify-between gap-2 border-b px-4 py-3 font-semibold ${alarming ? 'border-red-200 text-red-700' : 'border-slate-200 text-slate-900'}`}
      >
        <span className="shrink-0">{title}</span>
        {/* The candidate's e-mail may be long: it goes under the title
            rather than shorten beside it, and shortens only when even a
            line of its own is too narrow. */}
        {aside && <span className="flex min-w-0 max-w-full items-center justify-end gap-1">{aside}</span>}
      </h2>
      {isEmpty ? (
        <p className="px-4 py-6 text-center text-sm text-slate-500">{emptyText}</p>
      ) : (
        // Focusable and named, so a keyboard can scroll the list and a screen reader says which it is.
        <ul
          tabIndex={0}
          aria-label={title}
          className="max-h-96 divide-y divide-slate-100 overflow-y-auto focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-slate-400"
        >
          {children}
        </ul>
      )}
    </section>
  );
}
