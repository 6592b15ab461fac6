// "Create Video Session": checks the inputs, has a video room made, stores
// the session record, invites every candidate in turn and opens the video
// waiting room. Nothing is stored when the room cannot be made.
import type { Invoke } from '../bridge/invoke';
import { type CallFunction, requestVideoRoom, roomIdOf } from './video-room';
import {
  type EmailPayload,
  FALLBACK_INVITER_NAME,
  type Inviter,
  SessionDraft,
  type SessionDraftDependencies,
  type SessionDraftState,
} from '../sessions/create-session-model';
import { defaultSessionName, newSessionRecord } from '../sessions/session-record';
import { SESSION_ID_LENGTH } from '../sessions/session-secrets';
import type { SessionRecordStore } from '../sessions/session-record-store';
import type { Notify } from '../lib/notify';
import { addCandidate, isCandidateEmail, removeCandidate } from './candidate-list';
import { type Navigate, videoWaitingRoomPath } from '../lib/navigation';
import type { Logger } from '../lib/logger';
import type { Clock } from '../lib/timers';

export interface CreateVideoSessionState extends SessionDraftState {
  candidates: readonly string[];
}

export interface CreateVideoSessionDependencies extends SessionDraftDependencies {
  user: Inviter;
  records: Pick<SessionRecordStore, 'create'>;
  callFunction: CallFunction;
  roomPrefix: string;
  invoke: Invoke;
  notify: Notify;
  navigate: Navigate;
  console: Pick<Logger, 'error' | 'warn'>;
  clock: Clock;
}

function messageOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : String(error ?? '');
}

export class CreateVideoSessionModel extends SessionDraft<CreateVideoSessionState> {
  private readonly deps: CreateVideoSessionDependencies;

  constructor(deps: CreateVideoSessionDependencies) {
    super(deps, (password) => ({ sessionName: '', candidateEmail: '', candidates: [], password, creating: false }));
    this.deps = deps;
  }

  canAddCandidate(): boolean {
    const { creating, candidateEmail } = this.getState();
    return !creating && candidateEmail.trim() !== '';
  }

  addCandidate(): void {
    const { candidates, candidateEmail } = this.getState();
    const { list, typed } = addCandidate({ list: candidates, typed: candidateEmail });
    this.store.update({ candidates: list, candidateEmail: typed });
  }

  removeCandidate(address: string): void {
    this.store.update({ candidates: removeCandidate(this.getState().candidates, address) });
  }

  canCreate(): boolean {
    const { creating, candidates, password } = this.getState();
    return !creating && candidates.length > 0 && password !== '';
  }

  async create(): Promise<void> {
    const { sessionName, candidates, password, creating } = this.getState();
    const { user, records, callFunction, roomPrefix, notify, navigate, console, clock } = this.deps;
    if (creating || !this.passwordAccepted(notify)) return;
    if (candidates.length === 0 || !candidates.every(isCandidateEmail)) {
      notify('Invalid Email', 'Please add at least one valid candidate email address.', 'destructive');
      return;
    }

    this.setCreating(true);
    try {
      const today = new Date(clock.now());
      const recordName = sessionName || defaultSessionName('Video Session', today);
      let sessionId: string;
      let passwordHash: string;
      try {
        sessionId = this.randomString(SESSION_ID_LENGTH);
        passwordHash = await this.hashPassword(password);
      } catch (error) {
        console.error('Error creating session:', error);
        notify('Error', 'Failed to create session. Please try again.', 'destructive');
        return;
      }

      let videoUrl: string;
      try {
        videoUrl = await requestVideoRoom(callFunction, recordName, roomPrefix);
      } catch (error) {
        notify('Video Room Error', messageOf(error) || 'Could not create the video call link.', 'destructive');
        return;
      }

      try {
        await records.create(sessionId, {
          ...newSessionRecord({ name: recordName, passwordHash, ownerId: user.uid }),
          expectedCandidateEmails: [...candidates],
          videoUrl,
          roomId: roomIdOf(videoUrl),
          sessionType: 'video',
        });
      } catch (error) {
        console.error('Error creating session:', error);
        notify('Error', 'Failed to create session. Please try again.', 'destructive');
        return;
      }

      const allSent = await this.invite(candidates, {
        session_id: sessionId,
        // The e-mail names the session plainly, without the word "Video".
        session_name: sessionName || defaultSessionName('Session', today),
        inviter_name: user.displayName || FALLBACK_INVITER_NAME,
        session_password: password,
      });
      notify('Session Created', allSent ? 'Invites sent to all candidates.' : 'Some invites may have failed to send.');
      navigate(videoWaitingRoomPath(sessionId));
    } finally {
      this.setCreating(false);
    }
  }

  /** One invitation after another, in list order; true when every one went out. */
  private async invite(candidates: readonly string[], invitation: Omit<EmailPayload, 'to'>): Promise<boolean> {
    let allSent = true;
    for (const to of candidates) {
      const payload: EmailPayload = { to, ...invitation };
      try {
        await this.deps.invoke('send_invite_email', { payload });
      } catch (error) {
        this.deps.console.error(`Failed to send invite to ${to}:`, error);
        allSent = false;
      }
    }
    return allSent;
  }
}
