// The session screens in their video variant: "Join Video Session", at
// "/video-join" or as the dashboard's view of the same name, and the video
// waiting room at "/video-session-waiting/:sessionId". Without a session id
// the room has nothing to wait for, and the page stays at its loading line.
import { Video } from 'lucide-react';
import { VIDEO_JOIN } from '../sessions/join-variant';
import { type JoinFormTexts, JoinSessionForm } from '../sessions/JoinSessionScreen';
import type { SessionScreenProps } from '../sessions/session-services';
import { SessionWaitingRoom, type SessionWaitingRoomProps, VIDEO_WAITING_ROOM } from '../sessions';
import { LoadingMessage } from '../local-pages/PageMessages';

const VIDEO_TEXTS: JoinFormTexts = {
  icon: Video,
  buttonIcon: Video,
  title: 'Join Video Session',
  subtitle: 'Enter the video session ID and password to join',
  idLabel: 'Video Session ID',
  idPlaceholder: 'Enter video session ID',
  inputId: 'join-video-session',
};

export function JoinVideoSessionScreen(props: SessionScreenProps) {
  return <JoinSessionForm {...props} texts={VIDEO_TEXTS} variant={VIDEO_JOIN} />;
}

// The video waiting room at "/video-session-waiting/:sessionId": the
// session waiting room with its video variant. Without a session id there
// is nothing to wait for, and the page stays at its loading line.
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
