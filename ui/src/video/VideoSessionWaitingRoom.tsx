// The video waiting room at "/video-session-waiting/:sessionId": the
// session waiting room with its video variant. Without a session id there
// is nothing to wait for, and the page stays at its loading line.
import { SessionWaitingRoom, type SessionWaitingRoomProps, VIDEO_WAITING_ROOM } from '../sessions';
import { LoadingMessage } from '../local-pages/PageMessages';

export function VideoSessionWaitingRoom(props: Omit<SessionWaitingRoomProps, 'variant'>) {
  if (!props.params.sessionId) {
    return (
      <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4">
        <LoadingMessage text="Loading session..." />
      </main>
    );
  }
  return <SessionWaitingRoom {...props} variant={VIDEO_WAITING_ROOM} />;
}
