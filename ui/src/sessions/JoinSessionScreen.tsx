// "Join Session", at "/join-session" or as the dashboard's "Join Session"
// view, and the form it shares with "Join Video Session": the two joins
// differ in their texts and their variant of the join, nothing else.
import { LogIn, Users, type LucideIcon } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import { Alert, Button, Input, Label, PasswordInput, Spinner } from '../lib/ui';
import { DASHBOARD_PATH } from '../lib/navigation';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import { JoinSessionModel } from './join-session-model';
import { MONITORING_JOIN, type JoinVariant } from './join-variant';
import { SessionFormCard } from './SessionForm';
import { type SessionScreenProps, useSessionServices } from './session-services';

export interface JoinFormTexts {
  icon: LucideIcon;
  buttonIcon: LucideIcon;
  title: string;
  subtitle: string;
  idLabel: string;
  idPlaceholder: string;
  /** Prefix of the inputs' ids, unique per screen. */
  inputId: string;
}

const MONITORING_TEXTS: JoinFormTexts = {
  icon: Users,
  buttonIcon: LogIn,
  title: 'Join Session',
  subtitle: 'Enter session ID and password to join',
  idLabel: 'Session ID',
  idPlaceholder: 'Enter session ID',
  inputId: 'join-session',
};

export function JoinSessionScreen(props: SessionScreenProps) {
  return <JoinSessionForm {...props} texts={MONITORING_TEXTS} variant={MONITORING_JOIN} />;
}

export function JoinSessionForm({
  user,
  navigate,
  embedded = false,
  services,
  texts,
  variant,
}: SessionScreenProps & { texts: JoinFormTexts; variant: JoinVariant }) {
  const { records, invoke, console, clock } = useSessionServices(services);
  const model = useScreenModel(() => new JoinSessionModel({ user, records, invoke, navigate, console, clock, variant }));
  const { sessionId, password, message, joining } = useStoreState(model);
  const ButtonIcon = texts.buttonIcon;

  // Enter joins from either input, even an empty one: the model says what is missing.
  const joinOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') void model.join();
  };

  return (
    <SessionFormCard icon={texts.icon} title={texts.title} subtitle={texts.subtitle} embedded={embedded} onBack={() => navigate(DASHBOARD_PATH)}>
      {message && <Alert tone="error">{message}</Alert>}
      <div className="space-y-2">
        <Label htmlFor={`${texts.inputId}-id`}>{texts.idLabel}</Label>
        <Input
          id={`${texts.inputId}-id`}
          type="text"
          className="font-mono"
          autoComplete="off"
          placeholder={texts.idPlaceholder}
          value={sessionId}
          disabled={joining}
          onChange={(event) => model.setSessionId(event.target.value)}
          onKeyDown={joinOnEnter}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor={`${texts.inputId}-password`}>Password</Label>
        <PasswordInput
          id={`${texts.inputId}-password`}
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
            <ButtonIcon aria-hidden className="h-4 w-4" />
            {texts.title}
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
