// "Join Video Session", at "/video-join" or as the dashboard's view of the
// same name: the join of ordinary sessions with the video variant.
import { Video } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { JoinSessionModel } from '../sessions/join-session-model';
import { VIDEO_JOIN } from '../sessions/join-variant';
import { SessionFormCard } from '../sessions/SessionFormCard';
import type { SessionScreenProps } from '../sessions/session-screen-props';
import { useSessionServices } from '../sessions/use-session-services';
import { Alert, Button, Input, Label, PasswordInput, Spinner } from '../shell/ui';
import { useStoreState } from '../shell/use-store-state';

export function JoinVideoSessionScreen({ user, navigate, embedded = false, services }: SessionScreenProps) {
  const { documents, invoke, console, clock } = useSessionServices(services);
  const [model] = useState(() => new JoinSessionModel({ user, documents, invoke, navigate, console, clock, variant: VIDEO_JOIN }));
  const { sessionId, password, message, joining } = useStoreState(model);

  const joinOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') void model.join();
  };

  return (
    <SessionFormCard icon={Video} title="Join Video Session" subtitle="Enter the video session ID and password to join" embedded={embedded}>
      {message && <Alert tone="error">{message}</Alert>}
      <div className="space-y-2">
        <Label htmlFor="join-video-session-id">Video Session ID</Label>
        <Input
          id="join-video-session-id"
          type="text"
          className="font-mono"
          autoComplete="off"
          placeholder="Enter video session ID"
          value={sessionId}
          disabled={joining}
          onChange={(event) => model.setSessionId(event.target.value)}
          onKeyDown={joinOnEnter}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor="join-video-session-password">Password</Label>
        <PasswordInput
          id="join-video-session-password"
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
            <Video aria-hidden className="h-4 w-4" />
            Join Video Session
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
