// The views the dashboard can show: the side bar offers one button each,
// and the selected one decides the header and the content area.

export type DashboardView = 'dashboard' | 'monitor' | 'create-session' | 'join-session' | 'create-video-session' | 'join-video-session' | 'ai-session';

export interface DashboardViewInfo {
  view: DashboardView;
  label: string;
  title: string;
  line: string;
  /** Starting or joining another session is refused while one of the user's sessions runs. */
  blockedWhileSessionRuns: boolean;
}

/** In side-bar order. */
export const DASHBOARD_VIEWS: readonly DashboardViewInfo[] = [
  { view: 'dashboard', label: 'Dashboard', title: 'Dashboard', line: 'Manage your monitoring sessions', blockedWhileSessionRuns: false },
  { view: 'monitor', label: 'Monitor System', title: 'System Monitor', line: 'Real-time monitoring of local system processes', blockedWhileSessionRuns: false },
  { view: 'create-session', label: 'Create Session', title: 'Create Session', line: 'Start a new monitoring session', blockedWhileSessionRuns: true },
  { view: 'join-session', label: 'Join Session', title: 'Join Session', line: 'Join an existing monitoring session', blockedWhileSessionRuns: true },
  {
    view: 'create-video-session',
    label: 'Create Video Session',
    title: 'Create Video Session',
    line: 'Start a new video interview session',
    blockedWhileSessionRuns: true,
  },
  {
    view: 'join-video-session',
    label: 'Join Video Session',
    title: 'Join Video Session',
    line: 'Join an existing video interview session',
    blockedWhileSessionRuns: true,
  },
  { view: 'ai-session', label: 'System Analytics', title: 'System Analytics', line: 'AI-powered system analysis', blockedWhileSessionRuns: false },
];

export function viewInfo(view: DashboardView): DashboardViewInfo {
  return DASHBOARD_VIEWS.find((info) => info.view === view)!;
}

/** The name the dashboard calls the user by: the display name, else the e-mail address's local part, else "User". */
export function displayNameOf(user: { displayName: string | null; email: string | null }): string {
  if (user.displayName) return user.displayName;
  if (user.email) return user.email.split('@')[0];
  return 'User';
}

/** The letters in the user's circle: the first letter of each word, at most two. */
export function initialsOf(displayName: string): string {
  return displayName
    .split(' ')
    .map((word) => word.charAt(0))
    .join('')
    .toUpperCase()
    .slice(0, 2);
}
