// The session monitor the shell draws.
export { SessionMonitorScreen } from './SessionMonitorPage';
