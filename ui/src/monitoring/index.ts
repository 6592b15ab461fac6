// The monitoring pages the shell and the dashboard draw.
export { SessionMonitorScreen } from './SessionMonitorScreen';
export { SystemAnalyticsPage } from './SystemAnalyticsPage';
export { SystemMonitorPage } from './SystemMonitorPage';
export type { LocalPageProps, SignedInUser } from './local-page-props';
export type { Navigate, PageServices } from './page-services';
