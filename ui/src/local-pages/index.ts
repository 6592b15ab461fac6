// The pages about this machine's own processes, which the shell and the dashboard draw.
export { SystemAnalyticsPage } from './SystemAnalyticsPage';
export { SystemMonitorPage } from './SystemMonitorPage';
export type { LocalPageProps, SignedInUser } from './page-services';
export type { PageServices } from './page-services';
