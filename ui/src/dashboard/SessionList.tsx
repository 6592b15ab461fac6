// The "dashboard" view: the user's recent sessions, one card each.
import { Activity } from 'lucide-react';
import { Badge, Card, CardContent, Spinner } from '../shell/ui';
import type { DashboardModel, DashboardState } from './dashboard-model';
import { SessionCard } from './SessionCard';

export interface SessionListProps {
  model: DashboardModel;
  state: DashboardState;
}

export function SessionList({ model, state }: SessionListProps) {
  const { loading, sessions, busySessionId } = state;
  const count = sessions.length;
  return (
    <section className="space-y-4">
      <div className="flex items-center gap-2">
        <h2 className="text-lg font-semibold text-slate-900">Recent Sessions</h2>
        {count > 0 && <Badge>{`${count} ${count === 1 ? 'session' : 'sessions'}`}</Badge>}
      </div>
      {loading ? (
        <p className="flex items-center gap-2 text-sm text-slate-500">
          <Spinner />
          Loading sessions...
        </p>
      ) : count === 0 ? (
        <Card>
          <CardContent className="flex flex-col items-center gap-2 p-8 pt-8 text-center">
            <Activity aria-hidden className="h-10 w-10 text-slate-400" />
            <p className="font-medium text-slate-900">No sessions found</p>
            <p className="text-sm text-slate-500">Create your first monitoring session to get started</p>
          </CardContent>
        </Card>
      ) : (
        <div className="space-y-3">
          {model.cards().map((card) => (
            <SessionCard
              key={card.id}
              card={card}
              busy={busySessionId === card.id}
              onEnd={() => void model.endSession(card.id)}
              onDelete={() => void model.deleteSession(card.id)}
              onView={() => model.viewSession(card.id)}
            />
          ))}
        </div>
      )}
    </section>
  );
}
