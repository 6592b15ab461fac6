// The "dashboard" view: the user's recent sessions, one card each.
import { Activity } from 'lucide-react';
import { Badge, Card, CardContent, Spinner } from '../lib/ui';
import type { DashboardModel, DashboardState } from './dashboard-model';
import { useScreenModel } from '../lib/use-screen-model';
import { invoke } from '../bridge/invoke';
import { SessionReportExport } from '../monitor/session-report-export';
import { SessionReportButton } from '../monitor/SessionReportButton';
import { useShell } from '../app/shell-services';
import { SessionCard } from './SessionCard';
import type { SessionCardView } from './session-card-facts';
import type { ListedSession } from '../sessions/session-record';

export interface SessionListProps {
  model: DashboardModel;
  state: DashboardState;
  /** The signed-in owner's address, which the report names; the record holds only the id. */
  ownerEmail: string | null;
}

export function SessionList({ model, state, ownerEmail }: SessionListProps) {
  const { notify } = useShell();
  const exporter = useScreenModel(() => new SessionReportExport({ invoke, notify }));
  const { loading, sessions, busySessionId } = state;
  const count = sessions.length;
  const running = model.runningCards();
  return (
    <div className="space-y-6">
      {/* The list holds the first ten records by id, so the session running now may be missing from it. */}
      {running.length > 0 && (
        <section className="space-y-4">
          <h2 className="text-lg font-semibold text-slate-900">Running Sessions</h2>
          <SessionCards cards={running} records={state.running} model={model} busySessionId={busySessionId} exporter={exporter} ownerEmail={ownerEmail} />
        </section>
      )}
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
          <SessionCards cards={model.cards()} records={sessions} model={model} busySessionId={busySessionId} exporter={exporter} ownerEmail={ownerEmail} />
        )}
      </section>
    </div>
  );
}

interface SessionCardsProps {
  cards: SessionCardView[];
  records: readonly ListedSession[];
  model: DashboardModel;
  busySessionId: string | null;
  exporter: SessionReportExport;
  ownerEmail: string | null;
}

function SessionCards({ cards, records, model, busySessionId, exporter, ownerEmail }: SessionCardsProps) {
  return (
    <div className="space-y-3">
      {cards.map((card) => {
        const record = records.find((session) => session.id === card.id);
        return (
          <SessionCard
            key={card.id}
            card={card}
            busy={busySessionId === card.id}
            onEnd={() => void model.endSession(card.id)}
            onDelete={() => void model.deleteSession(card.id)}
            onView={() => model.viewSession(card.id)}
            report={record && <SessionReportButton exporter={exporter} sessionId={card.id} record={record} ownerEmail={ownerEmail} size="small" />}
          />
        );
      })}
    </div>
  );
}
