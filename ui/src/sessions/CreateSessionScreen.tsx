// "Create Monitoring Session", at "/create-session" or as the dashboard's
// "Create Session" view.
import { MonitorPlay, Plus } from 'lucide-react';
import { useState } from 'react';
import { Button, Input, Label, PasswordInput, Spinner } from '../shell/ui';
import { useStoreState } from '../shell/use-store-state';
import { CreateSessionModel } from './create-session-model';
import { SessionFormCard } from './SessionFormCard';
import type { SessionScreenProps } from './session-screen-props';
import { useSessionServices } from './use-session-services';

const Required = () => <span className="text-red-500">*</span>;

export function CreateSessionScreen({ user, navigate, embedded = false, services }: SessionScreenProps) {
  const { documents, invoke, notify, console, clock } = useSessionServices(services);
  const [model] = useState(() => new CreateSessionModel({ user, documents, invoke, notify, navigate, console, clock }));
  const { sessionName, candidateEmail, password, creating } = useStoreState(model);

  return (
    <SessionFormCard icon={MonitorPlay} title="Create Monitoring Session" subtitle="Set up a new process monitoring session" embedded={embedded}>
      <div className="space-y-2">
        <Label htmlFor="create-session-name">
          Session Name <span className="font-normal text-slate-400">(Optional)</span>
        </Label>
        <Input
          id="create-session-name"
          type="text"
          placeholder="e.g., Frontend Developer Interview"
          value={sessionName}
          disabled={creating}
          onChange={(event) => model.setSessionName(event.target.value)}
        />
      </div>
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
      <div className="space-y-2">
        <Label htmlFor="create-session-password">
          Session Password <Required />
        </Label>
        <PasswordInput
          id="create-session-password"
          autoComplete="off"
          placeholder="Enter a secure password"
          value={password}
          disabled={creating}
          onChange={(event) => model.setPassword(event.target.value)}
        />
        <p className="text-xs text-slate-500">Minimum 6 characters. Share with candidate to join.</p>
      </div>
      <Button className="w-full" disabled={!model.canCreate()} onClick={() => void model.create()}>
        {creating ? (
          <>
            <Spinner />
            Creating Session...
          </>
        ) : (
          <>
            <Plus aria-hidden className="h-4 w-4" />
            Create Session
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
