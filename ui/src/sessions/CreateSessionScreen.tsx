// "Create Monitoring Session", at "/create-session" or as the dashboard's
// "Create Session" view.
import { MonitorPlay, Plus } from 'lucide-react';
import { Input, Label } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { DASHBOARD_PATH } from '../lib/navigation';
import { useScreenModel } from '../lib/use-screen-model';
import { CreateSessionModel } from './create-session-model';
import { CreateSessionForm, Required, type CreateFormTexts } from './SessionForm';
import { type SessionScreenProps, useSessionServices } from './session-services';

const TEXTS: CreateFormTexts = {
  icon: MonitorPlay,
  buttonIcon: Plus,
  title: 'Create Monitoring Session',
  subtitle: 'Set up a new process monitoring session',
  namePlaceholder: 'e.g., Frontend Developer Interview',
  passwordHint: 'Minimum 6 characters. Share with candidate to join.',
  buttonLabel: 'Create Session',
  inputId: 'create-session',
};

export function CreateSessionScreen({ user, navigate, embedded = false, services }: SessionScreenProps) {
  const { records, invoke, notify, console, clock } = useSessionServices(services);
  const model = useScreenModel(() => new CreateSessionModel({ user, records, invoke, notify, navigate, console, clock }));
  const state = useStoreState(model);

  return (
    <CreateSessionForm texts={TEXTS} model={model} state={state} embedded={embedded} onBack={() => navigate(DASHBOARD_PATH)}>
      <div className="space-y-2">
        <Label htmlFor="create-session-email">
          Candidate Email <Required />
        </Label>
        <Input
          id="create-session-email"
          type="email"
          placeholder="candidate@example.com"
          value={state.candidateEmail}
          disabled={state.creating}
          onChange={(event) => model.setCandidateEmail(event.target.value)}
        />
      </div>
    </CreateSessionForm>
  );
}
