// The video session screens the shell and the dashboard draw.
export { CreateVideoSessionScreen } from './CreateVideoSessionScreen';
export { JoinVideoSessionScreen } from './JoinVideoSessionScreen';
export { VideoSessionWaitingRoom } from './VideoSessionWaitingRoom';
export { VideoSessionMonitorScreen } from './VideoSessionMonitorScreen';
