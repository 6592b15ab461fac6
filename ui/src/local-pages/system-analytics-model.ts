import { AiScan } from './ai-scan';
import { LocalPageModel } from './local-page-model';
import type { PageServices } from './page-services';
import { DASHBOARD_PATH } from './system-monitor-model';
import type { Navigate } from '../lib/navigation';

export interface SystemAnalyticsDependencies extends PageServices {
  navigate: Navigate;
}

/** The System Analytics page: the local list plus the AI scan of it. */
export class SystemAnalyticsModel {
  readonly page: LocalPageModel;
  readonly scan: AiScan;
  private readonly navigate: Navigate;

  constructor(deps: SystemAnalyticsDependencies) {
    this.page = new LocalPageModel(deps);
    this.scan = new AiScan(deps, { processes: () => this.page.getState().listing.processes });
    this.navigate = deps.navigate;
  }

  open(): void {
    this.page.open();
    this.scan.open();
  }

  close(): void {
    this.scan.close();
    this.page.close();
  }

  runScan(): void {
    void this.scan.run();
  }

  back(): void {
    this.navigate(DASHBOARD_PATH);
  }
}
