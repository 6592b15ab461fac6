// The video session screens the shell and the dashboard draw.
export { CreateVideoSessionScreen } from './CreateVideoSessionScreen';
export { JoinVideoSessionScreen, VideoSessionWaitingRoom } from './VideoSessionVariants';
export { VideoSessionMonitorScreen } from './VideoSessionMonitorPage';
