// "Join Video Session", at "/video-join" or as the dashboard's view of the
// same name: the join of ordinary sessions with the video variant.
import { Video } from 'lucide-react';
import { VIDEO_JOIN } from '../sessions/join-variant';
import { JoinSessionForm, type JoinFormTexts } from '../sessions/JoinSessionScreen';
import type { SessionScreenProps } from '../sessions/session-services';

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
