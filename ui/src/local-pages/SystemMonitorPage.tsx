// The System Monitor page: what an interviewer would see flagged, on this
// machine. At "/monitor" as a page of its own, or inside the dashboard.
import { ArrowLeft, LayoutDashboard, Settings } from 'lucide-react';
import { ListingErrorCard, LoadingMessage } from './PageMessages';
import { listingPhase } from './local-listing-loop';
import { browserServices, type LocalPageProps } from './page-services';
import { LocalProcessList } from './LocalProcessList';
import { PageButton, PageHeader, RefreshButton } from './PageHeader';
import { SystemMonitorModel } from './system-monitor-model';
import { SYSTEM_MONITOR_TEXTS } from './local-page-texts';
import { useScreenModel } from '../lib/use-screen-model';
import { useStoreState } from '../lib/state-store';

export function SystemMonitorPage({ user, navigate, embedded = false, services }: LocalPageProps) {
  const model = useScreenModel(() => new SystemMonitorModel({ ...browserServices, ...services, navigate }), user !== null);
  const { page } = model;
  const state = useStoreState(page);
  const { listing } = state;
  const phase = listingPhase(listing);

  if (phase === 'failed') {
    return (
      <ListingErrorCard
        error={listing.error}
        refreshing={listing.refreshing}
        onRefresh={() => page.refresh()}
        placement={embedded ? 'content-area' : 'full-page'}
        troubleshooting={!embedded}
      >
        {!embedded && (
          <PageButton onClick={() => model.goToDashboard()}>
            <ArrowLeft aria-hidden className="h-4 w-4" />
            Back to Dashboard
          </PageButton>
        )}
      </ListingErrorCard>
    );
  }

  const content =
    phase === 'loading' ? <LoadingMessage text={SYSTEM_MONITOR_TEXTS.loading} /> : <LocalProcessList texts={SYSTEM_MONITOR_TEXTS} state={state} page={page} />;

  if (embedded) return <div className="text-slate-800">{content}</div>;

  return (
    <div className="min-h-screen bg-slate-50 text-slate-800">
      <PageHeader title="System Monitor" subtitle="Real-time monitoring of local system processes">
        <RefreshButton refreshing={listing.refreshing} onRefresh={() => page.refresh()} />
        <PageButton onClick={() => page.toggleCustomPanel()}>
          <Settings aria-hidden className="h-4 w-4" />
          Custom Apps
        </PageButton>
        <PageButton onClick={() => model.goToDashboard()}>
          <LayoutDashboard aria-hidden className="h-4 w-4" />
          Dashboard
        </PageButton>
      </PageHeader>
      <main className="p-6">{content}</main>
    </div>
  );
}
