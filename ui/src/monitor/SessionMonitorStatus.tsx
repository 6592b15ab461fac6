// What the whole screen shows before there is a session to draw, instead
// of it once the engine has given up, and the warnings above a running one.
import { ArrowLeft, Clock, TriangleAlert, Wifi, WifiOff } from 'lucide-react';
import { Alert, Button, Card, CardContent, CardHeader, CardTitle } from '../lib/ui';
import { LoadingMessage, SuspiciousAlert } from '../local-pages/PageMessages';
import type { MonitorState, MonitorView } from './session-monitor-state';
import { clockText, flaggedTotalText, OWN_CONNECTION_TEXTS } from './session-monitor-texts';
import type { CandidateEntry } from '../sessions/session-record';
import { type Liveness, stalledAlertText, type UpdatingEntry } from './candidate-liveness';
import { MONITOR_TEXTS } from './session-monitor-engine';

export function SessionMonitorLoading() {
  return (
    <div className="min-h-screen bg-slate-50">
      <LoadingMessage text="Loading session..." />
    </div>
  );
}

/** The hour running out, and what was flagged across all candidates. */
export function SessionMonitorWarnings({ state, view }: { state: MonitorState; view: MonitorView }) {
  return (
    <>
      {view.showsEndingWarning && (
        <Alert tone="warning" className="flex items-center gap-2 font-medium">
          <Clock aria-hidden className="h-4 w-4 shrink-0" />
          <span>Session ends in {clockText(state.remainingSeconds)}</span>
        </Alert>
      )}
      {view.flaggedTotal > 0 && <SuspiciousAlert text={flaggedTotalText(view.flaggedTotal)} />}
    </>
  );
}

/** This page's own connection: down (and reconnecting), back again, or a candidate's uploads failing. */
export function OwnConnectionAlert({ state }: { state: Pick<MonitorState, 'connection' | 'uploadFailing' | 'role'> }) {
  if (state.connection === 'restored') {
    return (
      <Alert tone="success" className="flex items-center gap-2 font-medium">
        <Wifi aria-hidden className="h-4 w-4 shrink-0" />
        <span>{OWN_CONNECTION_TEXTS.restored}</span>
      </Alert>
    );
  }
  const down = state.connection === 'reconnecting';
  if (!down && !(state.role === 'candidate' && state.uploadFailing)) return null;
  return (
    <Alert tone="warning" className="flex items-center gap-2 font-medium">
      <WifiOff aria-hidden className="h-4 w-4 shrink-0" />
      <span>{down ? OWN_CONNECTION_TEXTS.reconnecting : OWN_CONNECTION_TEXTS.uploadFailing}</span>
    </Alert>
  );
}

/** Above an ended session the owner reviews. */
export function EndedSessionNotice() {
  return (
    <Alert tone="info" className="space-y-1">
      <p className="font-medium">{MONITOR_TEXTS.expired}</p>
      <p>The lists below are the last ones the candidates sent; Report exports what was recorded.</p>
    </Alert>
  );
}

export function SessionMonitorError({ error, onBack }: { error: string; onBack(): void }) {
  return (
    <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4">
      <Card className="w-full max-w-md">
        <CardHeader>
          <CardTitle level={1} className="flex items-center gap-2 text-xl text-red-700">
            <TriangleAlert aria-hidden className="h-5 w-5" />
            Session Error
          </CardTitle>
        </CardHeader>
        <CardContent className="space-y-4">
          <p role="alert" className="text-sm text-slate-700">
            {error}
          </p>
          <Button variant="outline" onClick={onBack}>
            <ArrowLeft aria-hidden className="h-4 w-4" />
            Back to Dashboard
          </Button>
        </CardContent>
      </Card>
    </main>
  );
}

interface StalledCandidatesAlertProps {
  candidates: readonly CandidateEntry[];
  livenessOf: ((entry: UpdatingEntry) => Liveness | null) | null;
}

/** One amber line per candidate whose page has been silent past the alert threshold. */
export function StalledCandidatesAlert({ candidates, livenessOf }: StalledCandidatesAlertProps) {
  if (livenessOf === null) return null;
  const stalled = candidates.flatMap((entry) => {
    const liveness = livenessOf(entry);
    return liveness?.state === 'stalled' && liveness.alert ? [{ entry, seconds: liveness.seconds }] : [];
  });
  if (stalled.length === 0) return null;
  return (
    <div role="alert" className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm font-medium text-amber-800">
      {stalled.map(({ entry, seconds }, index) => (
        <p key={`${entry.userId}:${index}`} className="flex items-start gap-2 break-words">
          <TriangleAlert aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
          <span className="min-w-0">{stalledAlertText(entry.email, seconds)}</span>
        </p>
      ))}
    </div>
  );
}
