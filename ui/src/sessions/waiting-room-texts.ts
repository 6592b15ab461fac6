// Where the monitoring and the video waiting rooms differ (everything else
// they share), and what the room's card says in each of its states.
import type { WaitingRoomState } from './waiting-room-model';
import { monitorPath, videoMonitorPath } from '../lib/navigation';

type Phase = 'waiting' | 'counting' | 'starting' | 'ready';

export function waitingRoomPhase({ record, counting, starting }: WaitingRoomState): Phase {
  if (record?.candidateJoined !== true) return 'waiting';
  if (counting) return 'counting';
  return starting ? 'starting' : 'ready';
}

export function waitingRoomTexts(state: WaitingRoomState, variant: WaitingRoomVariant) {
  const phase = waitingRoomPhase(state);
  const { countdown } = state;
  return {
    phase,
    title: phase === 'waiting' ? 'Waiting for Candidate' : 'Candidate Connected',
    line: {
      waiting: 'Share the session details below with your candidate',
      counting: `Monitoring will start automatically in ${countdown} seconds...`,
      starting: 'Starting monitoring session...',
      ready: variant.readyLine,
    }[phase],
    status: {
      waiting: 'Waiting',
      counting: `Auto-starting in ${countdown}s`,
      starting: 'Starting...',
      ready: 'Ready',
    }[phase],
    /** None while counting: the countdown box offers "Cancel" instead. */
    mainButton: phase === 'counting' ? null : phase === 'waiting' ? 'Start Without Candidate' : 'Start Monitoring',
  };
}

// Where the monitoring and the video waiting rooms differ; everything else
// they share.
export interface WaitingRoomVariant {
  /** Where a successful start leads. */
  monitorPath(sessionId: string): string;
  /** The line under the title once the candidate is in, before any countdown or start. */
  readyLine: string;
  /** The circle's icon while nobody has joined. */
  waitingIcon: 'clock' | 'video';
  /** Whether the "Share with candidate:" panel is drawn while nobody has joined. */
  sharePanel: boolean;
}

export const MONITORING_WAITING_ROOM: WaitingRoomVariant = {
  monitorPath,
  readyLine: 'Ready to begin monitoring',
  waitingIcon: 'clock',
  sharePanel: true,
};

export const VIDEO_WAITING_ROOM: WaitingRoomVariant = {
  monitorPath: videoMonitorPath,
  readyLine: 'Ready to begin video interview and monitoring',
  waitingIcon: 'video',
  sharePanel: false,
};
