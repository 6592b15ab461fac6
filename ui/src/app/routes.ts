import type { ComponentType } from 'react';
import { AccountFlow } from './AccountFlow';
import { lazyScreen } from '../lib/lazy-screen';
import type { GuardedScreenProps, OpenScreenProps } from './screen-props';

// Only the account flow is in the first script; each group of screens is
// its own chunk, loaded when one of them is first opened.
const sessions = () => import('../sessions');
const monitor = () => import('../monitor');
const localPages = () => import('../local-pages');
const video = () => import('../video');
const CreateSessionScreen = lazyScreen(() => sessions().then((m) => m.CreateSessionScreen));
const JoinSessionScreen = lazyScreen(() => sessions().then((m) => m.JoinSessionScreen));
const SessionWaitingRoom = lazyScreen(() => sessions().then((m) => m.SessionWaitingRoom));
const SessionMonitorScreen = lazyScreen(() => monitor().then((m) => m.SessionMonitorScreen));
const SystemMonitorPage = lazyScreen(() => localPages().then((m) => m.SystemMonitorPage));
const SystemAnalyticsPage = lazyScreen(() => localPages().then((m) => m.SystemAnalyticsPage));
const CreateVideoSessionScreen = lazyScreen(() => video().then((m) => m.CreateVideoSessionScreen));
const JoinVideoSessionScreen = lazyScreen(() => video().then((m) => m.JoinVideoSessionScreen));
const VideoSessionWaitingRoom = lazyScreen(() => video().then((m) => m.VideoSessionWaitingRoom));
const VideoSessionMonitorScreen = lazyScreen(() => video().then((m) => m.VideoSessionMonitorScreen));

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
