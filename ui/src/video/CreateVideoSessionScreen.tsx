// "Create Video Session", at "/create-video-session" or as the dashboard's
// view of the same name.
import { Plus, Video } from 'lucide-react';
import { type CallFunction, functionsClient } from './video-room';
import { type CreateFormTexts, CreateSessionForm, Required } from '../sessions/SessionForm';
import { type SessionScreenProps, useSessionServices } from '../sessions/session-services';
import { settings } from '../lib/settings';
import { Button, Input, Label } from '../lib/ui';
import { DASHBOARD_PATH } from '../lib/navigation';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import { CreateVideoSessionModel } from './create-video-session-model';

const TEXTS: CreateFormTexts = {
  icon: Video,
  buttonIcon: Video,
  title: 'Create Video Session',
  subtitle: 'Set up a new video interview with monitoring',
  namePlaceholder: 'e.g., Frontend Developer Video Interview',
  passwordHint: 'Minimum 6 characters. Share with candidates to join.',
  buttonLabel: 'Create Video Session',
  inputId: 'create-video-session',
  wide: true,
};

export interface CreateVideoSessionScreenProps extends SessionScreenProps {
  callFunction?: CallFunction;
}

export function CreateVideoSessionScreen({ user, navigate, embedded = false, services, callFunction }: CreateVideoSessionScreenProps) {
  const { records, invoke, notify, console, clock } = useSessionServices(services);
  const model = useScreenModel(
    () =>
      new CreateVideoSessionModel({
        user,
        records,
        callFunction: callFunction ?? functionsClient({ idToken: () => user.getIdToken() }),
        roomPrefix: settings.dailyRoomPrefix,
        invoke,
        notify,
        navigate,
        console,
        clock,
      }),
  );
  const state = useStoreState(model);
  const { candidateEmail, candidates, creating } = state;

  return (
    <CreateSessionForm texts={TEXTS} model={model} state={state} embedded={embedded} onBack={() => navigate(DASHBOARD_PATH)}>
      <div className="space-y-2">
        <Label htmlFor="create-video-session-email">
          Candidate Emails <Required />
        </Label>
        <div className="flex gap-2">
          <Input
            id="create-video-session-email"
            type="email"
            placeholder="candidate@example.com"
            value={candidateEmail}
            disabled={creating}
            onChange={(event) => model.setCandidateEmail(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== 'Enter') return;
              event.preventDefault();
              model.addCandidate();
            }}
          />
          <Button variant="outline" disabled={!model.canAddCandidate()} onClick={() => model.addCandidate()}>
            <Plus aria-hidden className="h-4 w-4" />
            Add
          </Button>
        </div>
        {candidates.length > 0 && (
          <ul className="flex flex-wrap gap-2" aria-label="Candidates">
            {candidates.map((address) => (
              <li key={address} className="inline-flex items-center gap-1 rounded-full bg-slate-100 py-1 pr-1 pl-3 text-sm text-slate-800">
                {address}
                <button
                  type="button"
                  aria-label={`Remove ${address}`}
                  disabled={creating}
                  onClick={() => model.removeCandidate(address)}
                  className="flex h-5 w-5 items-center justify-center rounded-full text-slate-500 hover:bg-slate-200 hover:text-slate-800"
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </CreateSessionForm>
  );
}
