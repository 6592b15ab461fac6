// The content area: the session list, or a working screen drawn inside the
// dashboard. When such a screen navigates (to a waiting room, say), the
// dashboard is left.
import type { User } from '../auth/auth-client';
import { SystemAnalyticsPage, SystemMonitorPage } from '../local-pages';
import { CreateSessionScreen, JoinSessionScreen } from '../sessions';
import { CreateVideoSessionScreen, JoinVideoSessionScreen } from '../video';
import type { DashboardModel, DashboardState } from './dashboard-model';
import { SessionList } from './SessionList';
import type { Navigate } from '../lib/navigation';

export interface DashboardContentProps {
  model: DashboardModel;
  state: DashboardState;
  user: User;
  navigate: Navigate;
}

export function DashboardContent({ model, state, user, navigate }: DashboardContentProps) {
  switch (state.view) {
    case 'dashboard':
      return <SessionList model={model} state={state} ownerEmail={user.email} />;
    case 'monitor':
      return <SystemMonitorPage user={user} navigate={navigate} embedded />;
    case 'ai-session':
      return <SystemAnalyticsPage user={user} navigate={navigate} embedded />;
    case 'create-session':
      return <CreateSessionScreen user={user} navigate={navigate} embedded />;
    case 'join-session':
      return <JoinSessionScreen user={user} navigate={navigate} embedded />;
    case 'create-video-session':
      return <CreateVideoSessionScreen user={user} navigate={navigate} embedded />;
    case 'join-video-session':
      return <JoinVideoSessionScreen user={user} navigate={navigate} embedded />;
  }
}
