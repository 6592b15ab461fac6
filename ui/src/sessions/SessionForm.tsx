// The form of the create and join screens: the card they sit in, and the
// whole create form, which the monitoring and the video session fill in
// with their own texts and candidate input.
import { ArrowLeft, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button, Card, CardContent, CardHeader, CardTitle, Input, Label, PasswordInput, Spinner } from '../lib/ui';

export interface SessionFormCardProps {
  icon: LucideIcon;
  title: string;
  subtitle: string;
  /** Inside the dashboard's content area, whose width it fills, rather than centred on a page of its own. */
  embedded: boolean;
  /** A wider card, for a screen with more to lay out (the video session's candidate chips). */
  wide?: boolean;
  /** On a page of its own, the way back: the desktop window has no Back button. */
  onBack(): void;
  children: ReactNode;
}

/** The frame of the create and join screens: a small icon, the heading and its line above the inputs. */
export function SessionFormCard({ icon: Icon, title, subtitle, embedded, wide = false, onBack, children }: SessionFormCardProps) {
  const card = (
    <Card className={embedded ? 'w-full' : wide ? 'w-full max-w-2xl' : 'w-full max-w-md'}>
      <CardHeader className="items-center text-center">
        <div className="mb-2 flex h-12 w-12 items-center justify-center rounded-full bg-slate-100">
          <Icon aria-hidden className="h-6 w-6 text-slate-700" />
        </div>
        <CardTitle level={embedded ? 2 : 1}>{title}</CardTitle>
        <p className="text-sm text-slate-600">{subtitle}</p>
      </CardHeader>
      <CardContent className="space-y-4">{children}</CardContent>
    </Card>
  );
  if (embedded) return card;
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-slate-50 p-4">
      <div className={wide ? 'w-full max-w-2xl' : 'w-full max-w-md'}>
        <Button variant="ghost" onClick={onBack}>
          <ArrowLeft aria-hidden className="h-4 w-4" />
          Back to Dashboard
        </Button>
      </div>
      {card}
    </main>
  );
}

export const Required = () => <span className="text-red-500">*</span>;

export interface CreateFormTexts {
  icon: LucideIcon;
  buttonIcon: LucideIcon;
  title: string;
  subtitle: string;
  namePlaceholder: string;
  passwordHint: string;
  buttonLabel: string;
  /** Prefix of the inputs' ids, unique per screen. */
  inputId: string;
  wide?: boolean;
}

/** The part of a create model the shared fields and button drive. */
export interface CreateFormModel {
  setSessionName(value: string): void;
  setPassword(value: string): void;
  canCreate(): boolean;
  create(): Promise<void>;
}

interface CreateSessionFormProps {
  texts: CreateFormTexts;
  model: CreateFormModel;
  state: { sessionName: string; password: string; creating: boolean };
  embedded: boolean;
  onBack(): void;
  /** The candidate input, between the name and the password. */
  children: ReactNode;
}

export function CreateSessionForm({ texts, model, state, embedded, onBack, children }: CreateSessionFormProps) {
  const { sessionName, password, creating } = state;
  const ButtonIcon = texts.buttonIcon;
  return (
    <SessionFormCard icon={texts.icon} title={texts.title} subtitle={texts.subtitle} embedded={embedded} wide={texts.wide} onBack={onBack}>
      <div className="space-y-2">
        <Label htmlFor={`${texts.inputId}-name`}>
          Session Name <span className="font-normal text-slate-500">(Optional)</span>
        </Label>
        <Input
          id={`${texts.inputId}-name`}
          type="text"
          placeholder={texts.namePlaceholder}
          value={sessionName}
          disabled={creating}
          onChange={(event) => model.setSessionName(event.target.value)}
        />
      </div>
      {children}
      <div className="space-y-2">
        <Label htmlFor={`${texts.inputId}-password`}>
          Session Password <Required />
        </Label>
        <PasswordInput
          id={`${texts.inputId}-password`}
          autoComplete="off"
          placeholder="Enter a secure password"
          value={password}
          disabled={creating}
          onChange={(event) => model.setPassword(event.target.value)}
        />
        <p className="text-xs text-slate-500">{texts.passwordHint}</p>
      </div>
      <Button className="w-full" disabled={!model.canCreate()} onClick={() => void model.create()}>
        {creating ? (
          <>
            <Spinner />
            Creating Session...
          </>
        ) : (
          <>
            <ButtonIcon aria-hidden className="h-4 w-4" />
            {texts.buttonLabel}
          </>
        )}
      </Button>
    </SessionFormCard>
  );
}
