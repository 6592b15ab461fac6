// The side bar: the quick actions and the signed-in user, wide with labels
// or narrow with icons whose labels become tooltips.
import { Brain, LayoutDashboard, LogIn, LogOut, type LucideIcon, Monitor, PanelLeftClose, PanelLeftOpen, Plus, Users, Video } from 'lucide-react';
import { Button, classNames } from '../lib/ui';
import { DASHBOARD_VIEWS, type DashboardView, initialsOf } from './dashboard-views';

/** Why a greyed entry does nothing; a disabled button takes no pointer, so its wrapper carries the tooltip. */
export const BLOCKED_ENTRY_TOOLTIP = 'End or finish the running session first';

const ICONS: Record<DashboardView, LucideIcon> = {
  dashboard: LayoutDashboard,
  monitor: Monitor,
  'create-session': Plus,
  'join-session': LogIn,
  'create-video-session': Video,
  'join-video-session': Users,
  'ai-session': Brain,
};

export interface DashboardSideBarProps {
  collapsed: boolean;
  view: DashboardView;
  isBlocked: (view: DashboardView) => boolean;
  onSelect: (view: DashboardView) => void;
  onToggleCollapsed: () => void;
  displayName: string;
  email: string | null;
  onSignOut: () => void;
}

export function DashboardSideBar(props: DashboardSideBarProps) {
  const { collapsed, view, isBlocked, onSelect, onToggleCollapsed, displayName, email, onSignOut } = props;
  const Toggle = collapsed ? PanelLeftOpen : PanelLeftClose;
  const toggleLabel = collapsed ? 'Expand sidebar' : 'Collapse sidebar';
  // Narrow, a label moves into the tooltip and stays the button's name.
  const nameOf = (label: string) => (collapsed ? { 'aria-label': label, title: label } : {});

  return (
    <aside className={classNames('flex shrink-0 flex-col border-r border-slate-200 bg-white transition-all', collapsed ? 'w-16' : 'w-64')}>
      <div className={classNames('flex items-center gap-2 border-b border-slate-200 p-3', collapsed && 'flex-col')}>
        <img src="/logo.png" alt="Logo" className="h-8 w-8" />
        {!collapsed && <p className="flex-1 text-lg font-bold text-slate-900">Tavrel</p>}
        <Button variant="ghost" size="icon" aria-label={toggleLabel} title={toggleLabel} onClick={onToggleCollapsed}>
          <Toggle aria-hidden className="h-4 w-4" />
        </Button>
      </div>

      <nav className="flex-1 space-y-1 overflow-y-auto p-2">
        {!collapsed && <p className="px-3 pb-1 pt-2 text-xs font-semibold text-slate-500">Quick Actions</p>}
        {DASHBOARD_VIEWS.map(({ view: entry, label }) => {
          const Icon = ICONS[entry];
          const blocked = isBlocked(entry);
          const button = (
            <Button
              variant={entry === view ? 'primary' : 'ghost'}
              className={classNames('w-full', collapsed ? 'px-0' : 'justify-start')}
              disabled={blocked}
              onClick={() => onSelect(entry)}
              {...nameOf(label)}
              {...(blocked && { title: BLOCKED_ENTRY_TOOLTIP })}
            >
              <Icon aria-hidden className="h-4 w-4 shrink-0" />
              {!collapsed && label}
            </Button>
          );
          // Always wrapped, so an entry keeps its element when it stops being blocked.
          return (
            <span key={entry} className="block" title={blocked ? BLOCKED_ENTRY_TOOLTIP : undefined}>
              {button}
            </span>
          );
        })}
      </nav>

      <div className="space-y-3 border-t border-slate-200 p-3">
        <div className={classNames('flex items-center gap-3', collapsed && 'justify-center')}>
          <div
            className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-slate-900 text-sm font-semibold text-white"
            title={collapsed ? displayName : undefined}
          >
            {initialsOf(displayName)}
          </div>
          {!collapsed && (
            <div className="min-w-0">
              <p className="truncate text-sm font-medium text-slate-900" data-testid="signed-in-user">
                {displayName}
              </p>
              {email && <p className="truncate text-xs text-slate-500">{email}</p>}
            </div>
          )}
        </div>
        {collapsed ? (
          <div className="flex justify-center">
            <Button variant="ghost" size="icon" aria-label="Sign Out" title="Sign Out" onClick={onSignOut}>
              <LogOut aria-hidden className="h-4 w-4" />
            </Button>
          </div>
        ) : (
          <Button variant="outline" className="w-full" onClick={onSignOut}>
            <LogOut aria-hidden className="h-4 w-4" />
            Sign Out
          </Button>
        )}
      </div>
    </aside>
  );
}
