// The fields every new session record starts with, monitoring or video.
import { serverTimestamp } from '../documents/document-client';
import type { RecordUpdate } from './session-record';

/** "Session " (or "Video Session ") and the device's date in its locale's short numeric form. */
export function defaultSessionName(prefix: string, now: Date): string {
  return `${prefix} ${now.toLocaleDateString()}`;
}

export interface NewSession {
  name: string;
  passwordHash: string;
  ownerId: string;
}

/** A waiting session nobody has joined yet, stamped with the store's own time. */
export function newSessionRecord({ name, passwordHash, ownerId }: NewSession): RecordUpdate {
  return {
    name,
    password: passwordHash,
    processes: [],
    createdAt: serverTimestamp(),
    updatedAt: serverTimestamp(),
    userId: ownerId,
    isActive: false,
    status: 'waiting',
    refreshRate: 1,
    candidateJoined: false,
    sessionStarted: false,
    candidateUserId: null,
  };
}
