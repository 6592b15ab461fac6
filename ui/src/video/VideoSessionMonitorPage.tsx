// The video session monitor as drawn from its model: the engine's state and
// view beside the call, the shared content and the Ask-AI box.
import { Clock } from 'lucide-react';
import { CustomEntryPanel } from '../local-pages/CustomEntryPanel';
import { hostNameOf } from '../monitor/embedded-link';
import { clockText, flaggedTotalText, monitorFooter } from '../monitor/session-monitor-texts';
import { SessionMonitorError, SessionMonitorLoading } from '../monitor/SessionMonitorStatus';
import { StalledCandidatesAlert } from '../monitor/StalledCandidatesAlert';
import { SuspiciousAlert } from '../local-pages/SuspiciousAlert';
import { useCandidateLiveness } from '../monitor/use-candidate-liveness';
import { isFinished } from '../sessions/session-record';
import { Alert, Button } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { AskAiBox } from './AskAiBox';
import { EmbedContentDialog } from './EmbedContentDialog';
import { EmbeddedContentCard, VideoCallCard } from './VideoCards';
import { VideoMonitorHeader } from './VideoMonitorHeader';
import { VideoMonitorSidePanel } from './VideoMonitorSidePanel';
import type { RoomAccess } from './own-room';
import type { VideoMonitorModel } from './video-monitor-model';

const CUSTOM_APPS_TEXTS = {
  title: 'Custom Suspicious Apps',
  placeholder: 'Enter app name to flag as suspicious',
  listHeading: '',
  note: '',
};

export function VideoSessionMonitorPage({ model, access }: { model: VideoMonitorModel; access?: RoomAccess }) {
  const { engine } = model;
  const state = useStoreState(engine);
  const screen = useStoreState(model);
  const view = engine.view();
  const candidates = state.session?.candidates ?? [];
  // Only a running session has pages that should still be sending.
  const livenessOf = useCandidateLiveness(candidates, state.error === null && state.session !== null && !isFinished(state.session.status));

  if (state.error !== null) return <SessionMonitorError error={state.error} onBack={() => model.goToDashboard()} />;
  if (state.session === null) return <SessionMonitorLoading />;

  const content = state.embeddedContent;
  const footer = monitorFooter({
    filteredCount: view.filtered.length,
    shownCount: state.shownProcesses.length,
    searchText: state.searchText,
    viewingEmail: state.monitoredCandidate?.email ?? null,
    candidateCount: state.session.candidates?.length ?? null,
    contentHost: content === null ? null : hostNameOf(content.url),
  });

  return (
    <div className="min-h-screen bg-slate-50">
      <VideoMonitorHeader state={state} screen={screen} model={model} />
      <div className="space-y-6 p-6">
        {screen.askAiOpen && <AskAiBox screen={screen} model={model} />}
        {state.role === 'owner' && screen.customPanelOpen && (
          <CustomEntryPanel
            texts={CUSTOM_APPS_TEXTS}
            panel={{ open: true, input: state.customEntryText, entries: state.ownCustomEntries }}
            onInput={(text) => engine.setCustomEntryText(text)}
            onAdd={() => void engine.addCustomEntry()}
            onRemove={(entry) => void engine.removeCustomEntry(entry)}
            onClose={() => model.closeCustomPanel()}
          />
        )}
        {view.showsEndingWarning && (
          <Alert tone="warning" className="flex items-center gap-2 font-medium">
            <Clock aria-hidden className="h-4 w-4 shrink-0" />
            <span>Session ends in {clockText(state.remainingSeconds)}</span>
          </Alert>
        )}
        {view.flaggedTotal > 0 && <SuspiciousAlert text={flaggedTotalText(view.flaggedTotal)} />}
        {state.role === 'owner' && <StalledCandidatesAlert candidates={candidates} livenessOf={livenessOf} />}
        {/* The lists come first in reading order: on a narrow window they
            are what the interviewer is here for. The expanded layout puts
            the call first by CSS order alone, since moving the call's frame in
            the document would reload it. */}
        <div className={screen.expanded ? 'grid grid-cols-1 gap-6' : 'grid grid-cols-1 gap-6 lg:grid-cols-3'}>
          <aside className={screen.expanded ? 'order-last min-w-0' : 'min-w-0 lg:col-start-3 lg:row-start-1'}>
            <VideoMonitorSidePanel state={state} view={view} engine={engine} livenessOf={livenessOf} />
          </aside>
          <main className={screen.expanded ? 'min-w-0 space-y-6' : 'min-w-0 space-y-6 lg:col-span-2 lg:col-start-1 lg:row-start-1'}>
            <VideoCallCard videoUrl={state.session.videoUrl} candidates={state.session.candidates} expanded={screen.expanded} access={access} />
            {content && <EmbeddedContentCard content={content} expanded={screen.expanded} onRemove={() => void model.removeEmbed()} />}
          </main>
        </div>
        <footer className="flex flex-wrap items-center justify-center gap-3 text-xs text-slate-500">
          <span>{footer}</span>
          {state.role === 'owner' && (
            <Button variant="outline" size="small" onClick={() => model.toggleCustomPanel()}>
              Custom Apps
            </Button>
          )}
          <Button variant="outline" size="small" onClick={() => model.goToDashboard()}>
            Dashboard
          </Button>
        </footer>
      </div>
      {screen.embedDialogOpen && <EmbedContentDialog screen={screen} model={model} />}
    </div>
  );
}
