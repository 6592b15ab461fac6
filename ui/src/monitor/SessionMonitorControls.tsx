// The control row under the title: who is watched, the time left and what
// either person may do.
import { ArrowLeft, Clock, Link, Maximize2, Minimize2, Power, Settings } from 'lucide-react';
import { Badge, Button } from '../lib/ui';
import type { SessionMonitorScreenModel, SessionMonitorScreenState } from './session-monitor-screen-model';
import type { MonitorState } from './session-monitor-state';
import { clockText } from './session-monitor-texts';
import { SessionMonitorCandidateSelector } from './SessionMonitorCandidateSelector';
import type { Liveness, UpdatingEntry } from './candidate-liveness';
import { MonitoringChip } from './CandidateBadges';
import { SessionReportButton } from './SessionReportButton';

interface SessionMonitorControlsProps {
  state: MonitorState;
  screen: SessionMonitorScreenState;
  model: SessionMonitorScreenModel;
  /** Null where liveness is not shown. */
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
  /** An ended session under review: nothing left to count down, end, link or flag. */
  review: boolean;
  /** The flagged total (shown here while the side panel, which carries its alert, is minimised). */
  flaggedTotal: number;
}

export function SessionMonitorControls({ state, screen, model, livenessOf, review, flaggedTotal }: SessionMonitorControlsProps) {
  const { engine } = model;
  const owner = state.role === 'owner';
  const candidates = state.session?.candidates ?? [];
  const monitored = state.monitoredCandidate;
  const embedded = state.embeddedUrl !== null;
  return (
    <>
      {owner && candidates.length > 0 && (
        <SessionMonitorCandidateSelector
          candidates={candidates}
          selectedId={state.selectedCandidateId}
          onSelect={(userId) => engine.selectCandidate(userId)}
          livenessOf={livenessOf}
        />
      )}
      {monitored && <MonitoringChip email={monitored.email} processCount={(monitored.processes ?? []).length} liveness={livenessOf?.(monitored) ?? null} />}
      {!review && (
        <span role="timer" className="inline-flex items-center gap-2 rounded-md border border-slate-200 bg-white px-3 py-2 font-mono text-sm text-slate-800">
          <Clock aria-hidden className="h-4 w-4 text-slate-500" />
          {clockText(state.remainingSeconds)}
        </span>
      )}
      {embedded && !review && (
        <Button variant="outline" onClick={() => model.toggleSidePanel()}>
          {screen.sidePanelExpanded ? <Minimize2 aria-hidden className="h-4 w-4" /> : <Maximize2 aria-hidden className="h-4 w-4" />}
          {screen.sidePanelExpanded ? 'Minimize' : 'Expand'}
        </Button>
      )}
      {embedded && !review && !screen.sidePanelExpanded && flaggedTotal > 0 && (
        <span role="status" className="inline-flex items-center gap-1">
          <Badge tone="red">{`${flaggedTotal} flagged`}</Badge>
          {flaggedTotal > screen.flaggedWhenMinimised && <Badge tone="red">new</Badge>}
        </span>
      )}
      {!review && (
        <>
          <Button variant="outline" onClick={() => model.openLinkDialog()}>
            <Link aria-hidden className="h-4 w-4" />
            {embedded ? 'Change Link' : 'Add Link'}
          </Button>
          <Button variant="destructive" disabled={state.ending} onClick={() => void engine.end()}>
            <Power aria-hidden className="h-4 w-4" />
            {state.ending ? 'Expiring...' : 'End Session'}
          </Button>
        </>
      )}
      {owner && state.session && (
        <SessionReportButton exporter={model.report} sessionId={state.sessionId} record={state.session} ownerEmail={model.viewer.email} />
      )}
      {owner && !review && (
        <Button variant="outline" onClick={() => model.toggleCustomPanel()}>
          <Settings aria-hidden className="h-4 w-4" />
          Custom Apps
        </Button>
      )}
      <Button variant="outline" onClick={() => model.goToDashboard()}>
        <ArrowLeft aria-hidden className="h-4 w-4" />
        Back to Dashboard
      </Button>
    </>
  );
}
