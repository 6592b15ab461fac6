// The session screens the shell and the dashboard draw.
export { CreateSessionScreen } from './CreateSessionScreen';
export { JoinSessionScreen } from './JoinSessionScreen';
export { SessionWaitingRoom, type SessionWaitingRoomProps } from './SessionWaitingRoom';
export type { SessionScreenProps } from './session-services';
export { MONITORING_WAITING_ROOM, VIDEO_WAITING_ROOM, type WaitingRoomVariant } from './waiting-room-texts';
