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

export interface CreateSessionState {
  sessionName: string;
  candidateEmail: string;
  password: string;
  creating: boolean;
}

export interface Inviter {
  uid: string;
  displayName: string | null;
}

export interface CreateSessionDependencies {
  user: Inviter;
  records: Pick<SessionRecordStore, 'create'>;
  invoke: Invoke;
  notify: Notify;
  navigate: Navigate;
  console: Pick<Logger, 'error' | 'warn'>;
  clock: Clock;
  hashPassword?: HashPassword;
  randomString?: (length: number) => string;
}

/** The one request of `send_invite_email`; its members keep the native side's names. */
export interface EmailPayload {
  to: string;
  session_id: string;
  session_name: string;
  inviter_name: string;
  session_password: string;
}

export class CreateSessionModel implements ReadableStore<CreateSessionState> {
  private readonly store: StateStore<CreateSessionState>;
  private readonly deps: CreateSessionDependencies;
  private readonly hashPassword: HashPassword;
  private readonly randomString: (length: number) => string;

  readonly getState = (): CreateSessionState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor(deps: CreateSessionDependencies) {
    const draw = deps.randomString ?? randomString;
    // A fresh suggestion each time the screen opens.
    this.store = new StateStore<CreateSessionState>({ sessionName: '', candidateEmail: '', password: draw(SUGGESTED_PASSWORD_LENGTH), creating: false });
    this.deps = deps;
    this.hashPassword = deps.hashPassword ?? hashSessionPassword;
    this.randomString = draw;
  }

  setSessionName(sessionName: string): void {
    this.store.update({ sessionName });
  }

  setCandidateEmail(candidateEmail: string): void {
    this.store.update({ candidateEmail });
  }

  setPassword(password: string): void {
    this.store.update({ password });
  }

  /** The button's own rule; the checks in create() still hold where it is bypassed. */
  canCreate(): boolean {
    const { creating, candidateEmail, password } = this.getState();
    return !creating && candidateEmail !== '' && password !== '';
  }

  async create(): Promise<void> {
    const { sessionName, candidateEmail, password, creating } = this.getState();
    const { user, records, invoke, notify, navigate, console, clock } = this.deps;
    if (creating) return;
    if (password.length < MIN_SESSION_PASSWORD_LENGTH) {
      notify('Invalid Password', 'Password must be at least 6 characters long.', 'destructive');
      return;
    }
    if (!candidateEmail.includes('@')) {
      notify('Invalid Email', 'Please enter a valid candidate email address.', 'destructive');
      return;
    }

    this.store.update({ creating: true });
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
      this.store.update({ creating: false });
    }
  }
}
