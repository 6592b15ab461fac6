import type { ComponentType } from 'react';
import { AccountFlow } from './AccountFlow';
import { lazyScreen } from '../lib/lazy-screen';
import {
  CREATE_SESSION_PATH,
  CREATE_VIDEO_SESSION_PATH,
  DASHBOARD_PATH,
  HOME_PATH,
  JOIN_SESSION_PATH,
  JOIN_VIDEO_SESSION_PATH,
  MONITOR_PATTERN,
  SYSTEM_ANALYTICS_PATH,
  SYSTEM_MONITOR_PATH,
  VIDEO_MONITOR_PATTERN,
  VIDEO_WAITING_ROOM_PATH,
  VIDEO_WAITING_ROOM_PATTERN,
  WAITING_ROOM_PATTERN,
} from '../lib/navigation';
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
  { pattern: string; guarded: false; Screen: ComponentType<OpenScreenProps> } | { pattern: string; guarded: true; Screen: ComponentType<GuardedScreenProps> };

const open = (pattern: string, Screen: ComponentType<OpenScreenProps>): Route => ({ pattern, guarded: false, Screen });
const guarded = (pattern: string, Screen: ComponentType<GuardedScreenProps>): Route => ({ pattern, guarded: true, Screen });

/** Every path of the interface, in matching order. */
export const ROUTES: readonly Route[] = [
  open(HOME_PATH, AccountFlow),
  open(DASHBOARD_PATH, AccountFlow),
  guarded(CREATE_SESSION_PATH, CreateSessionScreen),
  guarded(JOIN_SESSION_PATH, JoinSessionScreen),
  guarded(WAITING_ROOM_PATTERN, SessionWaitingRoom),
  guarded(VIDEO_WAITING_ROOM_PATTERN, VideoSessionWaitingRoom),
  guarded(MONITOR_PATTERN, SessionMonitorScreen),
  guarded(JOIN_VIDEO_SESSION_PATH, JoinVideoSessionScreen),
  guarded(SYSTEM_MONITOR_PATH, SystemMonitorPage),
  guarded(SYSTEM_ANALYTICS_PATH, SystemAnalyticsPage),
  guarded(CREATE_VIDEO_SESSION_PATH, CreateVideoSessionScreen),
  guarded(VIDEO_WAITING_ROOM_PATH, VideoSessionWaitingRoom),
  guarded(VIDEO_MONITOR_PATTERN, VideoSessionMonitorScreen),
];
