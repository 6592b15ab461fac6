import { LocalPageModel } from './local-page-model';
import type { ListingDependencies } from './local-listing-loop';
import type { Navigate } from '../lib/navigation';

export const DASHBOARD_PATH = '/dashboard';

export interface SystemMonitorDependencies extends ListingDependencies {
  navigate: Navigate;
}

/** The System Monitor page: the local list alone, for checking one's own machine. */
export class SystemMonitorModel {
  readonly page: LocalPageModel;
  private readonly navigate: Navigate;

  constructor(deps: SystemMonitorDependencies) {
    this.page = new LocalPageModel(deps);
    this.navigate = deps.navigate;
  }

  open(): void {
    this.page.open();
  }

  close(): void {
    this.page.close();
  }

  goToDashboard(): void {
    this.navigate(DASHBOARD_PATH);
  }
}
