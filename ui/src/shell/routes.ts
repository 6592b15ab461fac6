import type { ComponentType } from 'react';
import { AccountFlow } from './AccountFlow';
import type { GuardedScreenProps, OpenScreenProps } from './screen-props';
import { CreateSessionScreen, JoinSessionScreen, SessionWaitingRoom } from '../sessions';
import { SessionMonitorScreen, SystemAnalyticsPage, SystemMonitorPage } from '../monitoring';
import { CreateVideoSessionScreen, JoinVideoSessionScreen, VideoSessionMonitorScreen, VideoSessionWaitingRoom } from '../video';

export type Route =
  | { pattern: string; guarded: false; Screen: ComponentType<OpenScreenProps> }
  | { pattern: string; guarded: true; Screen: ComponentType<GuardedScreenProps> };

const open = (pattern: string, Screen: ComponentType<OpenScreenProps>): Route => ({ pattern, guarded: false, Screen });
const guarded = (pattern: string, Screen: ComponentType<GuardedScreenProps>): Route => ({ pattern, guarded: true, Screen });

/** Every path of the interface, in matching order. */
export const ROUTES: readonly Route[] = [
  open('/', AccountFlow),
  open('/dashboard', AccountFlow),
  guarded('/create-session', CreateSessionScreen),
  guarded('/join-session', JoinSessionScreen),
  guarded('/session-waiting/:sessionId', SessionWaitingRoom),
  guarded('/video-session-waiting/:sessionId', VideoSessionWaitingRoom),
  guarded('/monitor/:sessionId', SessionMonitorScreen),
  guarded('/video-join', JoinVideoSessionScreen),
  guarded('/monitor', SystemMonitorPage),
  guarded('/ai-session', SystemAnalyticsPage),
  guarded('/create-video-session', CreateVideoSessionScreen),
  guarded('/video-session-waiting', VideoSessionWaitingRoom),
  guarded('/video-session-monitor/:sessionId', VideoSessionMonitorScreen),
];
