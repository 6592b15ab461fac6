// "Create Monitoring Session", at "/create-session" or as the dashboard's
// "Create Session" view.
import { MonitorPlay, Plus } from 'lucide-react';
import { Input, Label } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import { CreateSessionModel } from './create-session-model';
import { SessionFormCard } from './SessionFormCard';
import { CreateSessionButton, Required, SessionNameField, SessionPasswordField } from './SessionFormFields';
import { type SessionScreenProps, useSessionServices } from './session-services';

export function CreateSessionScreen({ user, navigate, embedded = false, services }: SessionScreenProps) {
  const { records, invoke, notify, console, clock } = useSessionServices(services);
  const model = useScreenModel(() => new CreateSessionModel({ user, records, invoke, notify, navigate, console, clock }));
  const { sessionName, candidateEmail, password, creating } = useStoreState(model);

  return (
    <SessionFormCard icon={MonitorPlay} title="Create Monitoring Session" subtitle="Set up a new process monitoring session" embedded={embedded}>
      <SessionNameField
        id="create-session-name"
        placeholder="e.g., Frontend Developer Interview"
        value={sessionName}
        disabled={creating}
        onChange={(value) => model.setSessionName(value)}
      />
      <div className="space-y-2">
        <Label htmlFor="create-session-email">
          Candidate Email <Required />
        </Label>
        <Input
          id="create-session-email"
          type="email"
          placeholder="candidate@example.com"
          value={candidateEmail}
          disabled={creating}
          onChange={(event) => model.setCandidateEmail(event.target.value)}
        />
      </div>
      <SessionPasswordField
        id="create-session-password"
        hint="Minimum 6 characters. Share with candidate to join."
        value={password}
        disabled={creating}
        onChange={(value) => model.setPassword(value)}
      />
      <CreateSessionButton icon={Plus} label="Create Session" creating={creating} disabled={!model.canCreate()} onClick={() => void model.create()} />
    </SessionFormCard>
  );
}
