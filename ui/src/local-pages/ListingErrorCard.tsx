// Shown in place of a local page's content when listing failed before any
// list arrived.
import type { ReactNode } from 'react';
import { TriangleAlert } from 'lucide-react';
import { LISTING_ERROR_TITLE, TROUBLESHOOTING_BULLETS } from './local-page-texts';
import { RefreshButton } from './RefreshButton';

export type ErrorCardPlacement = 'full-page' | 'content-area';

interface ListingErrorCardProps {
  error: string;
  refreshing: boolean;
  onRefresh(): void;
  placement: ErrorCardPlacement;
  troubleshooting: boolean;
  /** Buttons after "Refresh". */
  children?: ReactNode;
}

export function ListingErrorCard({ error, refreshing, onRefresh, placement, troubleshooting, children }: ListingErrorCardProps) {
  const card = (
    <section className="w-full max-w-lg rounded-lg border border-red-200 bg-white p-6 text-center">
      <TriangleAlert aria-hidden className="mx-auto h-10 w-10 text-red-500" />
      <h2 className="mt-3 text-lg font-semibold text-slate-900">{LISTING_ERROR_TITLE}</h2>
      <p className="mt-2 text-sm text-red-700">{error}</p>
      {troubleshooting && (
        <div className="mt-4 rounded-md bg-slate-50 p-3 text-left text-sm text-slate-600">
          <p className="font-medium text-slate-800">Troubleshooting:</p>
          {TROUBLESHOOTING_BULLETS.map((bullet) => (
            <p key={bullet}>{bullet}</p>
          ))}
        </div>
      )}
      <div className="mt-4 flex flex-wrap justify-center gap-2">
        <RefreshButton refreshing={refreshing} onRefresh={onRefresh} />
        {children}
      </div>
    </section>
  );
  if (placement === 'content-area') return <div className="flex justify-center py-6">{card}</div>;
  return <div className="flex min-h-screen items-center justify-center bg-slate-50 p-6 text-slate-800">{card}</div>;
}
