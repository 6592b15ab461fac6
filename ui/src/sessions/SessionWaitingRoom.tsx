// The waiting room at "/session-waiting/:sessionId"; the video feature draws
// the same room with its own variant.
import { ArrowLeft, Check, Clock, Copy, Play, UserCheck, Video } from 'lucide-react';
import type { ReactNode } from 'react';
import { Alert, Badge, Button, Card, CardContent, CardHeader, CardTitle, Spinner } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import { type SessionScreenProps, useSessionServices } from './session-services';
import { WaitingRoomModel } from './waiting-room-model';
import { MONITORING_WAITING_ROOM, waitingRoomTexts, type WaitingRoomVariant } from './waiting-room-texts';

export interface SessionWaitingRoomProps extends Omit<SessionScreenProps, 'embedded'> {
  params: { readonly [name: string]: string };
  variant?: WaitingRoomVariant;
}

function Page({ children }: { children: ReactNode }) {
  return <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4">{children}</main>;
}

export function SessionWaitingRoom({ params, navigate, services, variant = MONITORING_WAITING_ROOM }: SessionWaitingRoomProps) {
  const sessionId = params.sessionId ?? '';
  const { records, notify, console, timers, clock, copyText } = useSessionServices(services);
  const model = useScreenModel(
    () =>
      new WaitingRoomModel({
        sessionId,
        monitorPath: variant.monitorPath(sessionId),
        records,
        notify,
        navigate,
        console,
        timers,
        clock,
        copyText,
      }),
  );
  const state = useStoreState(model);
  const { record, loading, error, copied, counting, countdown, starting } = state;

  if (loading) {
    return (
      <Page>
        <div className="flex flex-col items-center gap-3 text-slate-600">
          <Spinner className="h-8 w-8" />
          <p>Loading session...</p>
        </div>
      </Page>
    );
  }

  if (error || !record) {
    return (
      <Page>
        <Alert tone="error" className="w-full max-w-md">
          {error ?? 'Session not found. Please check the session ID and try again.'}
        </Alert>
      </Page>
    );
  }

  const texts = waitingRoomTexts(state, variant);
  const joined = texts.phase !== 'waiting';
  const WaitingIcon = variant.waitingIcon === 'video' ? Video : Clock;

  return (
    <Page>
      <Card className="w-full max-w-lg">
        <CardHeader className="items-center text-center">
          <div className={`mb-2 flex h-16 w-16 items-center justify-center rounded-full ${joined ? 'bg-green-100' : 'bg-slate-100'}`}>
            {joined ? <UserCheck aria-hidden className="h-8 w-8 text-green-600" /> : <WaitingIcon aria-hidden className="h-8 w-8 text-slate-500" />}
          </div>
          <CardTitle level={1}>{texts.title}</CardTitle>
          <p className="text-sm text-slate-600">{texts.line}</p>
        </CardHeader>
        <CardContent className="space-y-4">
          {counting && (
            <Alert tone="info" className="flex items-center justify-between gap-3">
              <span className="flex items-center gap-2">
                <Clock aria-hidden className="h-4 w-4" />
                Auto-starting in {countdown} seconds...
              </span>
              <Button variant="outline" size="small" onClick={() => model.cancelCountdown()}>
                Cancel
              </Button>
            </Alert>
          )}

          <div className="space-y-1">
            <p className="text-sm font-medium text-slate-700">Session ID</p>
            <div className="flex items-center gap-2">
              <code className="flex-1 rounded-md border border-slate-200 bg-slate-50 px-3 py-2 font-mono text-sm">{sessionId}</code>
              <Button variant="outline" size="icon" aria-label="Copy session ID" onClick={() => void model.copySessionId()}>
                {copied ? <Check aria-hidden className="h-4 w-4 text-green-600" /> : <Copy aria-hidden className="h-4 w-4" />}
              </Button>
            </div>
          </div>

          {record.name && (
            <div className="space-y-1">
              <p className="text-sm font-medium text-slate-700">Session Name</p>
              <p className="text-sm wrap-anywhere">{record.name}</p>
            </div>
          )}

          <div className="flex items-center justify-between">
            <p className="text-sm font-medium text-slate-700">Status</p>
            <Badge tone={joined ? 'green' : 'orange'} variant={joined ? 'solid' : 'outline'}>
              {texts.status}
            </Badge>
          </div>

          <div className="flex flex-col gap-2">
            {texts.mainButton && (
              <Button className="w-full" disabled={starting} onClick={() => void model.startMonitoring()}>
                {starting ? (
                  <>
                    <Spinner />
                    Starting...
                  </>
                ) : (
                  <>
                    <Play aria-hidden className="h-4 w-4" />
                    {texts.mainButton}
                  </>
                )}
              </Button>
            )}
            <Button variant="outline" className="w-full" onClick={() => model.backToDashboard()}>
              <ArrowLeft aria-hidden className="h-4 w-4" />
              Back to Dashboard
            </Button>
          </div>

          {!joined && variant.sharePanel && (
            <div className="space-y-1 rounded-md border border-slate-200 bg-slate-50 p-4 text-sm text-slate-700">
              <p className="font-medium">Share with candidate:</p>
              <p>
                • Session ID: <code className="rounded bg-white px-1 font-mono text-xs">{sessionId}</code>
              </p>
              <p>• Have them go to the &quot;Join Session&quot; page</p>
              <p>• Enter the session ID and password</p>
            </div>
          )}
        </CardContent>
      </Card>
    </Page>
  );
}
