// The live session monitor as drawn from its model: the engine's state and
// view, and the screen's own panels and dialog.
import { SessionMonitorScreenModel } from './session-monitor-screen-model';
import { monitorFooter } from './session-monitor-texts';
import { SessionMonitorControls } from './SessionMonitorControls';
import { SessionMonitorCustomEntries } from './SessionMonitorCustomEntries';
import { SessionMonitorEmbeddedContent } from './SessionMonitorEmbeddedContent';
import { SessionMonitorLinkDialog } from './SessionMonitorLinkDialog';
import { SessionMonitorSidePanel } from './SessionMonitorSidePanel';
import { SessionMonitorError, SessionMonitorLoading, StalledCandidatesAlert } from './SessionMonitorStatus';
import { useMonitorPage } from './use-monitor-page';
import { MONITOR_TEXTS } from './session-monitor-engine';
import { Alert } from '../lib/ui';
import type { ReactNode } from 'react';
import { invoke } from '../bridge/invoke';
import { knownToolsClient } from '../integrity/known-tools';
import { cloudSessionRecords } from '../sessions/session-record-store';
import type { GuardedScreenProps } from '../app/screen-props';
import { useShell } from '../app/shell-services';
import { useScreenModel } from '../lib/use-screen-model';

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

interface SessionMonitorHeaderProps {
  sessionName: string;
  sessionId: string;
  /** The control row under the title. */
  children: ReactNode;
}

export function SessionMonitorHeader({ sessionName, sessionId, children }: SessionMonitorHeaderProps) {
  return (
    <header className="border-b border-slate-200 bg-white/80 px-6 py-4 backdrop-blur">
      <h1 className="text-2xl font-semibold text-slate-900">Interactive Session Monitor</h1>
      <p className="mt-1 text-sm text-slate-500">
        {sessionName} • Session ID:
        <code className="ml-1.5 rounded bg-slate-100 px-1.5 py-0.5 font-mono text-xs text-slate-700">{sessionId}</code>
      </p>
      <div className="mt-4 flex flex-wrap items-center gap-2">{children}</div>
    </header>
  );
}

// The pointer's place goes straight into two CSS variables, so following
// the pointer restyles one element and re-renders nothing.
const HIGHLIGHT = 'radial-gradient(600px circle at var(--pointer-x, 50%) var(--pointer-y, -200px), rgba(59, 130, 246, 0.08), transparent 45%)';

/** The page's background, with a soft light that follows the pointer. */
export function SessionMonitorPointerHighlight({ children }: { children: ReactNode }) {
  return (
    <div
      className="min-h-screen bg-slate-50 text-slate-800"
      style={{ backgroundImage: HIGHLIGHT }}
      onPointerMove={(event) => {
        const page = event.currentTarget;
        const bounds = page.getBoundingClientRect();
        page.style.setProperty('--pointer-x', `${event.clientX - bounds.left}px`);
        page.style.setProperty('--pointer-y', `${event.clientY - bounds.top}px`);
      }}
    >
      {children}
    </div>
  );
}

// The live session monitor at "/monitor/:sessionId", for the interviewer
// and the candidate alike, wired to the shell's store client and the
// native bridge.
export function SessionMonitorScreen({ user, params, navigate }: GuardedScreenProps) {
  const { db, notify } = useShell();
  const model = useScreenModel(
    () =>
      new SessionMonitorScreenModel({
        sessionId: params.sessionId ?? '',
        viewer: { uid: user.uid, email: user.email },
        records: cloudSessionRecords(db),
        invoke,
        notify,
        navigate,
        knownTools: knownToolsClient({ idToken: () => user.getIdToken() }),
      }),
  );
  return <SessionMonitorPage model={model} />;
}
