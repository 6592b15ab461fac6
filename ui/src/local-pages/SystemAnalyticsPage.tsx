// The System Analytics page: this machine's processes with the AI scan. At
// "/ai-session" as a page of its own, or inside the dashboard, where it keeps
// its header (the scan lives there) but has no way back of its own.
import { ArrowLeft, Brain, Settings } from 'lucide-react';
import { ListingErrorCard, LoadingMessage, RecommendationBanner, ScanOverlay } from './PageMessages';
import { listingPhase } from './local-listing-loop';
import { browserServices, type LocalPageProps } from './page-services';
import { LocalProcessList } from './LocalProcessList';
import { PageButton, PageHeader, RefreshButton } from './PageHeader';
import { SystemAnalyticsModel } from './system-analytics-model';
import { SYSTEM_ANALYTICS_TEXTS } from './local-page-texts';
import { useScreenModel } from '../lib/use-screen-model';
import { useStoreState } from '../lib/state-store';

export function SystemAnalyticsPage({ user, navigate, embedded = false, services }: LocalPageProps) {
  const model = useScreenModel(() => new SystemAnalyticsModel({ ...browserServices, ...services, navigate }), user !== null);
  const { page } = model;
  const state = useStoreState(page);
  const { recommendations, scanning } = useStoreState(model.scan);
  const { listing } = state;
  const phase = listingPhase(listing);

  const refreshButton = <RefreshButton refreshing={listing.refreshing} onRefresh={() => page.refresh()} />;
  const settingsButton = (
    <PageButton onClick={() => page.toggleCustomPanel()}>
      <Settings aria-hidden className="h-4 w-4" />
      Settings
    </PageButton>
  );
  const backButton = !embedded && (
    <PageButton onClick={() => model.back()}>
      <ArrowLeft aria-hidden className="h-4 w-4" />
      Back
    </PageButton>
  );

  if (phase === 'failed') {
    return (
      <>
        {scanning && <ScanOverlay />}
        <ListingErrorCard
          error={listing.error}
          refreshing={listing.refreshing}
          onRefresh={() => page.refresh()}
          placement={embedded ? 'content-area' : 'full-page'}
          troubleshooting
        >
          {settingsButton}
          {backButton}
        </ListingErrorCard>
      </>
    );
  }

  return (
    <div className={embedded ? 'text-slate-800' : 'min-h-screen bg-slate-50 text-slate-800'}>
      {scanning && <ScanOverlay />}
      <PageHeader title="System Analytics" subtitle="Real-time monitoring and AI-powered analysis" embedded={embedded}>
        {refreshButton}
        {settingsButton}
        <PageButton variant="primary" onClick={() => model.runScan()}>
          <Brain aria-hidden className="h-4 w-4" />
          Run AI Scan
        </PageButton>
        {backButton}
      </PageHeader>
      <main className={embedded ? 'pt-6' : 'p-6'}>
        {phase === 'loading' ? (
          <LoadingMessage text={SYSTEM_ANALYTICS_TEXTS.loading} />
        ) : (
          <LocalProcessList
            texts={SYSTEM_ANALYTICS_TEXTS}
            state={state}
            page={page}
            belowTiles={recommendations.length > 0 && <RecommendationBanner recommendations={recommendations} />}
          />
        )}
      </main>
    </div>
  );
}
