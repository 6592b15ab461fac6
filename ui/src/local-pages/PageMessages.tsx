// What a page says besides its lists: loading, a failed or outdated listing,
// a flagged process, the AI scan's advice and the overlay while it runs.
import { LoaderCircle, ShieldAlert, Sparkles, TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import { LISTING_ERROR_TITLE, outdatedDataWarning, recommendationText, TROUBLESHOOTING_BULLETS } from './local-page-texts';
import { RefreshButton } from './PageHeader';

export function LoadingMessage({ text }: { text: string }) {
  return (
    <div role="status" className="flex flex-col items-center justify-center gap-3 py-24 text-slate-600">
      <LoaderCircle aria-hidden className="h-8 w-8 animate-spin text-slate-500" />
      <p>{text}</p>
    </div>
  );
}

// Shown in place of a local page's content when listing failed before any
// list arrived.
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
  // On a page of its own the card is the screen's heading; in the dashboard's panel the dashboard's is.
  const Heading = placement === 'full-page' ? 'h1' : 'h2';
  const card = (
    <section className="w-full max-w-lg rounded-lg border border-red-200 bg-white p-6 text-center">
      <TriangleAlert aria-hidden className="mx-auto h-10 w-10 text-red-500" />
      <Heading className="mt-3 text-lg font-semibold text-slate-900">{LISTING_ERROR_TITLE}</Heading>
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

export function OutdatedDataBanner({ error }: { error: string }) {
  return (
    <div role="alert" className="flex items-center gap-2 rounded-md border border-orange-200 bg-orange-50 p-3 text-sm text-orange-800">
      <TriangleAlert aria-hidden className="h-4 w-4 shrink-0" />
      <span>{outdatedDataWarning(error)}</span>
    </div>
  );
}

export function SuspiciousAlert({ text }: { text: string }) {
  return (
    <div role="alert" className="flex items-center gap-2 rounded-md border border-red-200 bg-red-50 p-3 text-sm font-medium text-red-700">
      <ShieldAlert aria-hidden className="h-4 w-4 shrink-0" />
      <span>{text}</span>
    </div>
  );
}

export function RecommendationBanner({ recommendations }: { recommendations: readonly string[] }) {
  return (
    <div className="flex items-start gap-2 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
      <Sparkles aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
      <p>
        <strong>AI Recommendation:</strong> {recommendationText(recommendations)}
      </p>
    </div>
  );
}

/** Blocks the whole window while the AI scan runs. */
export function ScanOverlay() {
  return (
    <div role="status" className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40">
      <div className="flex flex-col items-center gap-3 rounded-lg bg-white px-8 py-6 shadow-lg">
        <LoaderCircle aria-hidden className="h-8 w-8 animate-spin text-slate-600" />
        <p className="text-sm font-medium text-slate-700">Analyzing processes...</p>
      </div>
    </div>
  );
}
