import type { ReactNode } from 'react';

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
    <section className={`rounded-lg border bg-white ${alarming ? 'border-red-300' : 'border-slate-200'}`}>
      <h2
        className={`flex items-center justify-between gap-2 border-b px-4 py-3 font-semibold ${alarming ? 'border-red-200 text-red-700' : 'border-slate-200 text-slate-900'}`}
      >
        <span className="shrink-0">{title}</span>
        {/* The candidate's e-mail may be long: it gives way, never the title. */}
        {aside && <span className="flex min-w-0 items-center justify-end gap-1">{aside}</span>}
      </h2>
      {isEmpty ? (
        <p className="px-4 py-6 text-center text-sm text-slate-500">{emptyText}</p>
      ) : (
        <ul className="max-h-96 divide-y divide-slate-100 overflow-y-auto">{children}</ul>
      )}
    </section>
  );
}
