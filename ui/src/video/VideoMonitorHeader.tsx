// The video monitor's header: title, session name and id, and the controls
// in their fixed order, the owner's evidence report last.
import { Bot, Clock, FileDown, LayoutDashboard, Link, Maximize2, Minimize2, Power, Settings, Video } from 'lucide-react';
import { clockText } from '../monitor/session-monitor-texts';
import type { MonitorState } from '../monitor/session-monitor-state';
import { SessionReportButton } from '../monitor/SessionReportButton';
import { Button } from '../lib/ui';
import type { VideoMonitorModel, VideoMonitorState } from './video-monitor-model';

interface VideoMonitorHeaderProps {
  state: MonitorState;
  screen: VideoMonitorState;
  model: VideoMonitorModel;
  /** An ended session under review: nothing left to lay out, flag, share, ask, count down or end. */
  review: boolean;
}

export function VideoMonitorHeader({ state, screen, model, review }: VideoMonitorHeaderProps) {
  const { engine } = model;
  return (
    <header className="flex flex-wrap items-center justify-between gap-4 border-b border-slate-200 bg-white/80 px-6 py-4 backdrop-blur">
      <div className="flex min-w-0 items-center gap-3">
        <Video aria-hidden className="h-7 w-7 shrink-0 text-blue-600" />
        <div className="min-w-0">
          <h1 className="text-2xl font-semibold text-slate-900">Video Interview Session</h1>
          <p className="mt-1 text-sm text-slate-500 wrap-anywhere">
            {state.session?.name ?? ''} •<code className="ml-1.5 font-mono text-xs text-slate-700">{state.sessionId}</code>
          </p>
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {!review && (
          <>
            <Button variant="outline" size="icon" aria-label={screen.expanded ? 'Normal layout' : 'Expanded layout'} onClick={() => model.toggleExpanded()}>
              {screen.expanded ? <Minimize2 aria-hidden className="h-4 w-4" /> : <Maximize2 aria-hidden className="h-4 w-4" />}
            </Button>
            {state.role === 'owner' && (
              <Button variant="outline" onClick={() => model.toggleCustomPanel()}>
                <Settings aria-hidden className="h-4 w-4" />
                Custom Apps
              </Button>
            )}
          </>
        )}
        <Button variant="outline" onClick={() => model.goToDashboard()}>
          <LayoutDashboard aria-hidden className="h-4 w-4" />
          Dashboard
        </Button>
        {!review && (
          <>
            <Button variant="outline" onClick={() => model.openEmbedDialog()}>
              <Link aria-hidden className="h-4 w-4" />
              Embed
            </Button>
            <Button variant="outline" onClick={() => model.toggleAskAi()}>
              <Bot aria-hidden className="h-4 w-4" />
              Ask AI
            </Button>
            <span
              role="timer"
              className="inline-flex items-center gap-2 rounded-md border border-slate-200 bg-white px-3 py-2 font-mono text-sm text-slate-800"
            >
              <Clock aria-hidden className="h-4 w-4 text-slate-500" />
              {clockText(state.remainingSeconds)}
            </span>
            <Button variant="destructive" disabled={state.ending} onClick={() => void engine.end()}>
              <Power aria-hidden className="h-4 w-4" />
              {state.ending ? 'Ending...' : 'End'}
            </Button>
          </>
        )}
        <Button variant="outline" onClick={() => void model.exportReport()}>
          <FileDown aria-hidden className="h-4 w-4" />
          Export Q&A PDF
        </Button>
        {state.role === 'owner' && state.session && (
          <SessionReportButton exporter={model.report} sessionId={state.sessionId} record={state.session} ownerEmail={model.viewer.email} />
        )}
      </div>
    </header>
  );
}
