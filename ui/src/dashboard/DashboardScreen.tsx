// The dashboard, the account flow's screen for a signed-in user: the side
// bar, a header and the content area of the selected view.
import type { User } from '../auth/auth-client';
import { useScreenModel } from '../lib/use-screen-model';
import { useShell } from '../app/shell-services';
import { useStoreState } from '../lib/state-store';
import { DashboardContent } from './DashboardContent';
import { DashboardModel, dashboardServices, type DashboardServices } from './dashboard-model';
import { DashboardSideBar } from './DashboardSideBar';
import { displayNameOf, viewInfo } from './dashboard-views';
import type { Navigate } from '../lib/navigation';

export interface DashboardScreenProps {
  user: User;
  navigate: Navigate;
  onSignOut: () => void;
  /** Stand-ins for the store, notify, message box, console or clock; the shell's otherwise. */
  services?: Partial<DashboardServices>;
}

export function DashboardScreen(props: DashboardScreenProps) {
  // Another account gets a dashboard of its own: the first view, its own list and clean-up.
  return <Dashboard key={props.user.uid} {...props} />;
}

function Dashboard({ user, navigate, onSignOut, services }: DashboardScreenProps) {
  const shell = useShell();
  const model = useScreenModel(() => new DashboardModel({ ...dashboardServices(shell, services), user, navigate }));
  const state = useStoreState(model);
  const { title, line } = viewInfo(state.view);

  return (
    <div className="flex h-screen bg-slate-50 text-slate-900">
      <DashboardSideBar
        collapsed={state.collapsed}
        view={state.view}
        isBlocked={(view) => model.isBlocked(view)}
        onSelect={(view) => model.selectView(view)}
        onToggleCollapsed={() => model.toggleCollapsed()}
        displayName={displayNameOf(user)}
        email={user.email}
        onSignOut={onSignOut}
      />
      <main className="flex min-w-0 flex-1 flex-col">
        <header className="border-b border-slate-200 bg-white px-6 py-4">
          <h1 className="text-2xl font-semibold text-slate-900">{title}</h1>
          <p className="text-sm text-slate-500">{line}</p>
        </header>
        <div className="flex-1 overflow-y-auto p-6">
          <DashboardContent model={model} state={state} user={user} navigate={navigate} />
        </div>
      </main>
    </div>
  );
}
