// The "Create Monitoring Session" screen: checks the inputs, stores the new
// session record, e-mails the invitation and opens the waiting room.
import type { Invoke } from '../bridge/invoke';
import { type Listener, type ReadableStore, StateStore } from '../lib/state-store';
import type { Notify } from '../lib/notify';
import { defaultSessionName, newSessionRecord } from './session-record';
import { type HashPassword, hashSessionPassword, randomString, SESSION_ID_LENGTH, SUGGESTED_PASSWORD_LENGTH } from './session-secrets';
import type { SessionRecordStore } from './session-record-store';
import { type Navigate, waitingRoomPath } from '../lib/navigation';
import type { Logger } from '../lib/logger';
import type { Clock } from '../lib/timers';

export const MIN_SESSION_PASSWORD_LENGTH = 6;
export const FALLBACK_INVITER_NAME = 'Someone from Tavrel';

export type CreateSessionState = SessionDraftState;

export interface Inviter {
  uid: string;
  displayName: string | null;
}

export interface CreateSessionDependencies extends SessionDraftDependencies {
  user: Inviter;
  records: Pick<SessionRecordStore, 'create'>;
  invoke: Invoke;
  notify: Notify;
  navigate: Navigate;
  console: Pick<Logger, 'error' | 'warn'>;
  clock: Clock;
}

/** The one request of `send_invite_email`; its members keep the native side's names. */
export interface EmailPayload {
  to: string;
  session_id: string;
  session_name: string;
  inviter_name: string;
  session_password: string;
}

/** What both create screens hold and check the same way. */
export interface SessionDraftState {
  sessionName: string;
  candidateEmail: string;
  password: string;
  creating: boolean;
}

export interface SessionDraftDependencies {
  hashPassword?: HashPassword;
  randomString?: (length: number) => string;
}

/**
 * The typed name, candidate address and password of a session about to be
 * made (the password a fresh suggestion each time the screen opens), and
 * whether its one create request is out. Each create screen adds its own
 * candidates and its own create().
 */
export abstract class SessionDraft<S extends SessionDraftState> implements ReadableStore<S> {
  protected readonly store: StateStore<S>;
  protected readonly hashPassword: HashPassword;
  protected readonly randomString: (length: number) => string;

  readonly getState = (): S => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  protected constructor(deps: SessionDraftDependencies, initial: (suggestedPassword: string) => S) {
    this.randomString = deps.randomString ?? randomString;
    this.hashPassword = deps.hashPassword ?? hashSessionPassword;
    this.store = new StateStore<S>(initial(this.randomString(SUGGESTED_PASSWORD_LENGTH)));
  }

  setSessionName(sessionName: string): void {
    this.store.update({ sessionName } as Partial<S>);
  }

  setCandidateEmail(candidateEmail: string): void {
    this.store.update({ candidateEmail } as Partial<S>);
  }

  setPassword(password: string): void {
    this.store.update({ password } as Partial<S>);
  }

  /** False, having said why, when the password is too short to protect a session. */
  protected passwordAccepted(notify: Notify): boolean {
    if (this.getState().password.length >= MIN_SESSION_PASSWORD_LENGTH) return true;
    notify('Invalid Password', 'Password must be at least 6 characters long.', 'destructive');
    return false;
  }

  protected setCreating(creating: boolean): void {
    this.store.update({ creating } as Partial<S>);
  }
}

export class CreateSessionModel extends SessionDraft<CreateSessionState> {
  private readonly deps: CreateSessionDependencies;

  constructor(deps: CreateSessionDependencies) {
    super(deps, (password) => ({ sessionName: '', candidateEmail: '', password, creating: false }));
    this.deps = deps;
  }

  /** The button's own rule; the checks in create() still hold where it is bypassed. */
  canCreate(): boolean {
    const { creating, candidateEmail, password } = this.getState();
    return !creating && candidateEmail !== '' && password !== '';
  }

  async create(): Promise<void> {
    const { sessionName, candidateEmail, password, creating } = this.getState();
    const { user, records, invoke, notify, navigate, console, clock } = this.deps;
    if (creating || !this.passwordAccepted(notify)) return;
    if (!candidateEmail.includes('@')) {
      notify('Invalid Email', 'Please enter a valid candidate email address.', 'destructive');
      return;
    }

    this.setCreating(true);
    try {
      const sessionId = this.randomString(SESSION_ID_LENGTH);
      const name = sessionName || defaultSessionName('Session', new Date(clock.now()));
      try {
        const passwordHash = await this.hashPassword(password);
        await records.create(sessionId, {
          ...newSessionRecord({ name, passwordHash, ownerId: user.uid }),
          expectedCandidateEmail: candidateEmail.toLowerCase(),
        });
      } catch (error) {
        console.error('Error creating session:', error);
        notify('Error', 'Failed to create session. Please try again.', 'destructive');
        return;
      }

      const payload: EmailPayload = {
        to: candidateEmail,
        session_id: sessionId,
        session_name: name,
        inviter_name: user.displayName || FALLBACK_INVITER_NAME,
        session_password: password,
      };
      try {
        await invoke('send_invite_email', { payload });
        notify('Session Created', 'Invite sent to candidate.');
      } catch (error) {
        console.error('Email sending failed:', error);
        notify('Invite Not Sent', 'Session created but email invite failed.', 'destructive');
      }
      // The session exists either way; its id can be passed on from the waiting room.
      navigate(waitingRoomPath(sessionId));
    } finally {
      this.setCreating(false);
    }
  }
}
