// What the waiting room's card says in each of its states.
import type { WaitingRoomState } from './waiting-room-model';
import type { WaitingRoomVariant } from './waiting-room-variant';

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
