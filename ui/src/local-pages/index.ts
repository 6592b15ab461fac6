// The pages about this machine's own processes, which the shell and the dashboard draw.
export { SystemAnalyticsPage } from './SystemAnalyticsPage';
export { SystemMonitorPage } from './SystemMonitorPage';
export type { LocalPageProps, SignedInUser } from './local-page-props';
export type { Navigate, PageServices } from './page-services';
