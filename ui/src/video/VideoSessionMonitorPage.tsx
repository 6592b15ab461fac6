// The video session monitor as drawn from its model: the engine's state and
// view beside the call, the shared content and the Ask-AI box.
import { knownToolsClient } from '../integrity/known-tools';
import { CustomEntryPanel } from '../local-pages/CustomEntryPanel';
import { monitorFooter } from '../monitor/session-monitor-texts';
import { SessionMonitorError, SessionMonitorLoading, SessionMonitorWarnings, StalledCandidatesAlert } from '../monitor/SessionMonitorStatus';
import { useMonitorPage } from '../monitor/use-monitor-page';
import { Button } from '../lib/ui';
import { AskAiBox } from './AskAiBox';
import { EmbedContentDialog } from './EmbedContentDialog';
import { EmbeddedContentCard, VideoCallCard } from './VideoCards';
import { VideoMonitorHeader } from './VideoMonitorHeader';
import { VideoMonitorSidePanel } from './VideoMonitorSidePanel';
import type { RoomAccess } from './own-room';
import { VideoMonitorModel } from './video-monitor-model';
import { useState } from 'react';
import { invoke } from '../bridge/invoke';
import { functionsClient } from './video-room';
import { useScreenModel } from '../lib/use-screen-model';
import { cloudSessionRecords } from '../sessions/session-record-store';
import type { GuardedScreenProps } from '../app/screen-props';
import { useShell } from '../app/shell-services';
import { cloudQnaLog } from './qna-log';

const CUSTOM_APPS_TEXTS = {
  title: 'Custom Suspicious Apps',
  placeholder: 'Enter app name to flag as suspicious',
  listHeading: '',
  note: '',
};

export function VideoSessionMonitorPage({ model, access }: { model: VideoMonitorModel; access?: RoomAccess }) {
  const { engine, state, screen, view, candidates, livenessOf } = useMonitorPage(model);

  if (state.error !== null) return <SessionMonitorError error={state.error} onBack={() => model.goToDashboard()} />;
  if (state.session === null) return <SessionMonitorLoading />;

  const content = state.embeddedContent;
  const footer = monitorFooter(state, view, content?.url ?? null);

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
        <SessionMonitorWarnings state={state} view={view} />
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

// The video session monitor at "/video-session-monitor/:sessionId", for the
// owner and the candidates alike, wired to the shell's store client, the
// hosted functions (as the signed-in user) and the native bridge.
export function VideoSessionMonitorScreen({ user, params, navigate }: GuardedScreenProps) {
  const { db, notify, showMessageBox } = useShell();
  const [access] = useState(() => ({ idToken: () => user.getIdToken(), callFunction: functionsClient({ idToken: () => user.getIdToken() }) }));
  const model = useScreenModel(
    () =>
      new VideoMonitorModel({
        sessionId: params.sessionId ?? '',
        viewer: { uid: user.uid, email: user.email },
        records: cloudSessionRecords(db),
        qna: cloudQnaLog(db),
        callFunction: access.callFunction,
        invoke,
        notify,
        navigate,
        showMessageBox,
        knownTools: knownToolsClient({ idToken: access.idToken }),
      }),
  );
  return <VideoSessionMonitorPage model={model} access={access} />;
}
