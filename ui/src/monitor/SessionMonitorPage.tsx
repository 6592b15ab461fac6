// The live session monitor as drawn from its model: the engine's state and
// view, and the screen's own panels and dialog.
import type { SessionMonitorScreenModel } from './session-monitor-screen-model';
import { monitorFooter } from './session-monitor-texts';
import { SessionMonitorControls } from './SessionMonitorControls';
import { SessionMonitorCustomEntries } from './SessionMonitorCustomEntries';
import { SessionMonitorEmbeddedContent } from './SessionMonitorEmbeddedContent';
import { SessionMonitorHeader } from './SessionMonitorHeader';
import { SessionMonitorLinkDialog } from './SessionMonitorLinkDialog';
import { SessionMonitorPointerHighlight } from './SessionMonitorPointerHighlight';
import { SessionMonitorSidePanel } from './SessionMonitorSidePanel';
import { SessionMonitorError, SessionMonitorLoading } from './SessionMonitorStatus';
import { StalledCandidatesAlert } from './StalledCandidatesAlert';
import { useMonitorPage } from './use-monitor-page';
import { MONITOR_TEXTS } from './session-monitor-engine';
import { Alert } from '../lib/ui';

export function SessionMonitorPage({ model }: { model: SessionMonitorScreenModel }) {
  const { engine, state, screen, view, candidates, livenessOf } = useMonitorPage(model);

  // The owner may still review an ended session, read only, until the
  // dashboard's clean-up removes its record; anyone else gets the error.
  const review = state.error === MONITOR_TEXTS.expired && state.role === 'owner' && state.session !== null;
  if (state.error !== null && !review) return <SessionMonitorError error={state.error} onBack={() => model.goToDashboard()} />;
  if (state.session === null) return <SessionMonitorLoading />;

  const address = state.embeddedUrl;
  // Without a frame there is nothing to make room for: the panel stays.
  const sidePanelShown = screen.sidePanelExpanded || address === null;
  const footer = monitorFooter(state, view, address);

  return (
    <SessionMonitorPointerHighlight>
      <SessionMonitorHeader sessionName={state.session.name ?? ''} sessionId={state.sessionId}>
        <SessionMonitorControls state={state} screen={screen} model={model} livenessOf={livenessOf} review={review} />
      </SessionMonitorHeader>
      <div className="space-y-6 p-6">
        {review && (
          <Alert tone="info" className="space-y-1">
            <p className="font-medium">{MONITOR_TEXTS.expired}</p>
            <p>The lists below are the last ones the candidates sent; Report exports what was recorded.</p>
          </Alert>
        )}
        {state.role === 'owner' && !review && screen.customPanelOpen && (
          <SessionMonitorCustomEntries state={state} engine={engine} onClose={() => model.closeCustomPanel()} />
        )}
        {state.role === 'owner' && <StalledCandidatesAlert candidates={candidates} livenessOf={livenessOf} />}
        {/* The lists come first: on a narrow window they are what the
            interviewer is here for, and the embedded page follows them. */}
        <div className="grid gap-6 lg:grid-cols-3">
          {sidePanelShown && (
            <aside className="min-w-0 lg:col-start-3 lg:row-start-1">
              <SessionMonitorSidePanel state={state} view={view} livenessOf={livenessOf} onSearch={(text) => engine.setSearchText(text)} />
            </aside>
          )}
          <main className={sidePanelShown ? 'min-w-0 lg:col-span-2 lg:col-start-1 lg:row-start-1' : 'min-w-0 lg:col-span-3'}>
            {!(review && address === null) && <SessionMonitorEmbeddedContent address={address} onAddLink={() => model.openLinkDialog()} />}
          </main>
        </div>
        <footer className="text-center text-xs text-slate-500">{footer}</footer>
      </div>
      {screen.linkDialogOpen && !review && (
        <SessionMonitorLinkDialog
          input={screen.linkInput}
          onInput={(text) => model.setLinkInput(text)}
          onSave={() => void model.saveLink()}
          onSkip={() => model.closeLinkDialog()}
        />
      )}
    </SessionMonitorPointerHighlight>
  );
}
