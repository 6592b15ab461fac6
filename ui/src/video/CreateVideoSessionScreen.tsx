// "Create Video Session", at "/create-video-session" or as the dashboard's
// view of the same name.
import { Plus, Video } from 'lucide-react';
import { useState } from 'react';
import { functionsClient, type CallFunction } from '../cloud/functions-client';
import { SessionFormCard } from '../sessions/SessionFormCard';
import type { SessionScreenProps } from '../sessions/session-screen-props';
import { useSessionServices } from '../sessions/use-session-services';
import { settings } from '../settings';
import { Button, Input, Label, PasswordInput, Spinner } from '../shell/ui';
import { useStoreState } from '../shell/use-store-state';
import { CreateVideoSessionModel } from './create-video-session-model';

const Required = () => <span className="text-red-500">*</span>;

export interface CreateVideoSessionScreenProps extends SessionScreenProps {
  callFunction?: CallFunction;
}

export function CreateVideoSessionScreen({ user, navigate, embedded = false, services, callFunction }: CreateVideoSessionScreenProps) {
  const { documents, invoke, notify, console, clock } = useSessionServices(services);
  const [model] = useState(
    () =>
      new CreateVideoSessionModel({
        user,
        documents,
        callFunction: callFunction ?? functionsClient(),
        roomPrefix: settings.dailyRoomPrefix,
        invoke,
        notify,
        navigate,
        console,
        clock,
      }),
  );
  const { sessionName, candidateEmail, candidates, password, creating } = useStoreState(model);

  return (
    <SessionFormCard icon={Video} title="Create Video Session" subtitle="Set up a new video interview with monitoring" embedded={embedded} wide>
      <div className="space-y-2">
        <Label htmlFor="create-video-session-name">
          Session Name <span className="font-normal text-slate-400">(Optional)</span>
        </Label>
        <Input
          id="create-video-session-name"
          type="text"
          placeholder="e.g., Frontend Developer Video Interview"
          value={sessionName}
          disabled={creating}
          onChange={(event) => model.setSessionName(event.target.value)}
        />
      </div>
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
      <div className="space-y-2">
        <Label htmlFor="create-video-session-password">
          Session Password <Required />
        </Label>
        <PasswordInput
          id="create-video-session-password"
          autoComplete="off"
          placeholder="Enter a secure password"
          value={password}
          disabled={creating}
          onChange={(event) => model.setPassword(event.target.value)}
        />
        <p className="text-xs text-slate-500">Minimum 6 characters. Share with candidates to join.</p>
      </div>
      <Button className="w-full" disabled={!model.canCreate()} onClick={() => void model.create()}>
        {creating ? (
          <>
            <Spinner />
            Creating Session...
          </>
        ) : (
          <>
            <Video aria-hidden className="h-4 w-4" />
            Create Video Session
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
