// "Join Session", at "/join-session" or as the dashboard's "Join Session" view.
import { LogIn, Users } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { Alert, Button, Input, Label, PasswordInput, Spinner } from '../shell/ui';
import { useStoreState } from '../shell/use-store-state';
import { JoinSessionModel } from './join-session-model';
import { SessionFormCard } from './SessionFormCard';
import type { SessionScreenProps } from './session-screen-props';
import { useSessionServices } from './use-session-services';

export function JoinSessionScreen({ user, navigate, embedded = false, services }: SessionScreenProps) {
  const { documents, invoke, console, clock } = useSessionServices(services);
  const [model] = useState(() => new JoinSessionModel({ user, documents, invoke, navigate, console, clock }));
  const { sessionId, password, message, joining } = useStoreState(model);

  // Enter joins from either input, even an empty one: the model says what is missing.
  const joinOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') void model.join();
  };

  return (
    <SessionFormCard icon={Users} title="Join Session" subtitle="Enter session ID and password to join" embedded={embedded}>
      {message && <Alert tone="error">{message}</Alert>}
      <div className="space-y-2">
        <Label htmlFor="join-session-id">Session ID</Label>
        <Input
          id="join-session-id"
          type="text"
          className="font-mono"
          autoComplete="off"
          placeholder="Enter session ID"
          value={sessionId}
          disabled={joining}
          onChange={(event) => model.setSessionId(event.target.value)}
          onKeyDown={joinOnEnter}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor="join-session-password">Password</Label>
        <PasswordInput
          id="join-session-password"
          autoComplete="off"
          placeholder="Enter session password"
          value={password}
          disabled={joining}
          onChange={(event) => model.setPassword(event.target.value)}
          onKeyDown={joinOnEnter}
        />
      </div>
      <Button className="w-full" disabled={!model.canJoin()} onClick={() => void model.join()}>
        {joining ? (
          <>
            <Spinner />
            Joining...
          </>
        ) : (
          <>
            <LogIn aria-hidden className="h-4 w-4" />
            Join Session
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
