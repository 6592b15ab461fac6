// The "Join Session" screen: checks the session and the candidate in a fixed
// order, records the join, asks the native side to start the uplink, marks
// the record joined and opens the live monitor. The video join runs the same
// steps with the differences its variant names.
import type { Invoke } from '../bridge/invoke';
import { Timestamp } from '../documents/document-client';
import { type Listener, type ReadableStore, StateStore } from '../lib/state-store';
import type { CandidateEntry, SessionRecord } from './session-record';
import type { SessionRecordStore } from './session-record-store';
import { JOIN_MESSAGES, type JoinVariant, MONITORING_JOIN } from './join-variant';
import { type VerifyPassword, verifySessionPassword } from './session-secrets';
import type { Navigate } from '../lib/navigation';
import type { Logger } from '../lib/logger';
import type { Clock } from '../lib/timers';

export { JOIN_MESSAGES };

export interface JoinSessionState {
  sessionId: string;
  password: string;
  message: string | null;
  joining: boolean;
}

export interface JoiningUser {
  uid: string;
  email: string | null;
}

export interface JoinSessionDependencies {
  user: JoiningUser;
  records: Pick<SessionRecordStore, 'read' | 'update' | 'rewrite' | 'hasJoinRecord' | 'createJoinRecord'>;
  invoke: Invoke;
  navigate: Navigate;
  console: Pick<Logger, 'error' | 'warn'>;
  clock: Clock;
  verifyPassword?: VerifyPassword;
  variant?: JoinVariant;
}

const FINISHED_STATUSES = new Set(['expired', 'ended']);

function invited(record: SessionRecord, email: string | null): boolean {
  const address = (email ?? '').toLowerCase();
  if (record.expectedCandidateEmail) return record.expectedCandidateEmail.toLowerCase() === address;
  if (Array.isArray(record.expectedCandidateEmails)) return record.expectedCandidateEmails.includes(address);
  return true;
}

/** The candidate list with this user's entry marked joined, added when missing. */
export function joinedCandidates(record: SessionRecord, user: JoiningUser): CandidateEntry[] {
  const candidates = record.candidates ?? [];
  const email = user.email ?? '';
  if (!candidates.some((entry) => entry.userId === user.uid)) return [...candidates, { joined: true, email, userId: user.uid, processes: [] }];
  return candidates.map((entry) => (entry.userId === user.uid ? { ...entry, joined: true, email, userId: user.uid, processes: entry.processes ?? [] } : entry));
}

function messageOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message !== '' ? message : JOIN_MESSAGES.failed;
}

export class JoinSessionModel implements ReadableStore<JoinSessionState> {
  private readonly store: StateStore<JoinSessionState>;
  private readonly deps: JoinSessionDependencies;
  private readonly verifyPassword: VerifyPassword;
  private readonly variant: JoinVariant;

  readonly getState = (): JoinSessionState => this.store.getState();
  readonly subscribe = (listener: Listener): (() => void) => this.store.subscribe(listener);

  constructor(deps: JoinSessionDependencies) {
    this.store = new StateStore<JoinSessionState>({ sessionId: '', password: '', message: null, joining: false });
    this.deps = deps;
    this.verifyPassword = deps.verifyPassword ?? verifySessionPassword;
    this.variant = deps.variant ?? MONITORING_JOIN;
  }

  setSessionId(sessionId: string): void {
    this.store.update({ sessionId });
  }

  setPassword(password: string): void {
    this.store.update({ password });
  }

  canJoin(): boolean {
    const { joining, sessionId, password } = this.getState();
    return !joining && sessionId !== '' && password !== '';
  }

  async join(): Promise<void> {
    const { joining, password } = this.getState();
    if (joining) return;
    const sessionId = this.getState().sessionId.trim();
    if (sessionId === '' || password === '') {
      this.store.update({ message: JOIN_MESSAGES.required });
      return;
    }

    this.store.update({ joining: true, message: null });
    try {
      const record = await this.deps.records.read(sessionId);
      const refusal = await this.refusal(record, password);
      if (refusal !== null || record === null) {
        this.store.update({ message: refusal });
        return;
      }
      await this.recordJoin(sessionId, record);
      this.deps.navigate(this.variant.monitorPath(sessionId));
    } catch (error) {
      this.deps.console.error(this.variant.failureLog, error);
      this.store.update({ message: messageOf(error) });
    } finally {
      this.store.update({ joining: false });
    }
  }

  /** The first check that fails decides the message; null when all pass. */
  private async refusal(record: SessionRecord | null, password: string): Promise<string | null> {
    const { user } = this.deps;
    const variant = this.variant;
    if (!record) return variant.notFound;
    const wrongKind = variant.wrongKind(record);
    if (wrongKind !== null) return wrongKind;
    if (FINISHED_STATUSES.has(record.status ?? '')) return variant.ended;
    if (!(await this.verifyPassword(password, record.password))) return JOIN_MESSAGES.wrongPassword;
    if (!invited(record, user.email)) return JOIN_MESSAGES.notInvited;
    if (variant.locksToOneCandidate && record.candidateUserId && record.candidateUserId !== user.uid) return JOIN_MESSAGES.locked;
    return null;
  }

  private async recordJoin(sessionId: string, record: SessionRecord): Promise<void> {
    const { user, records, invoke, console, clock } = this.deps;
    const day = joinDay(new Date(clock.now()));
    const joinId = joinRecordId(user.uid, sessionId, day);
    if (!(await records.hasJoinRecord(sessionId, joinId))) {
      const joinedAt = Timestamp.fromMillis(clock.now());
      await records.createJoinRecord(sessionId, joinId, { userId: user.uid, sessionId, joinedAt, date: day });
    }

    // The native side only adds this machine's list; the monitor page uploads it too.
    if (this.variant.startsNativeUplink) {
      try {
        await invoke('join_session_and_start_monitoring', { sessionId, userId: user.uid });
      } catch (error) {
        console.warn('Native join invocation failed:', error);
      }
    }

    const now = Timestamp.fromMillis(clock.now());
    // status, sessionStarted and name go back unchanged: a join never moves the session on.
    await records.update(sessionId, {
      candidateJoined: true,
      candidateUserId: user.uid,
      candidateJoinedAt: now,
      lastUpdate: now,
      status: record.status ?? 'waiting',
      sessionStarted: record.sessionStarted ?? false,
      name: record.name ?? this.variant.defaultName,
    });
    // Rewritten from the record as it is now, not as read above, so that a
    // candidate joining at the same moment keeps their entry.
    if (this.variant.listsCandidate) await records.rewrite(sessionId, (fresh) => ({ candidates: joinedCandidates(fresh, user) }));
  }
}

// A join record per user, session and local calendar day.

/**
 * The device's local date as "Tue Mar 04 2025": English three-letter weekday
 * and month, two-digit day, four-digit year. toDateString() is defined by
 * the language to write exactly this, whatever the device's locale.
 */
export function joinDay(date: Date): string {
  return date.toDateString();
}

export function joinRecordId(userId: string, sessionId: string, day: string): string {
  return `${userId}_${sessionId}_${day}`;
}
