import type { ApplicationGroup, DisplayGroup, ProcessInfo } from '../rules/process';
import { filterProcesses, localDetectionRule } from '../rules/rules';
import { classifyProcesses } from '../rules/classify-processes';

export interface TileCounts {
  /** Every listed process: the search does not touch it. */
  totalProcesses: number;
  runningApps: number;
  systemProcesses: number;
  suspiciousProcesses: number;
}

/** Everything the local pages draw from their list, computed after the search except the total. */
export interface LocalProcessView {
  tiles: TileCounts;
  shownCount: number;
  suspiciousGroups: DisplayGroup[];
  applicationGroups: ApplicationGroup[];
  systemProcesses: ProcessInfo[];
}

export function localProcessView(processes: readonly ProcessInfo[], search: string, customEntries: readonly string[]): LocalProcessView {
  const shown = filterProcesses(processes, search);
  const { suspicious, system, suspiciousGroups, applicationGroups } = classifyProcesses(shown, localDetectionRule(customEntries));
  return {
    tiles: {
      totalProcesses: processes.length,
      runningApps: applicationGroups.length,
      systemProcesses: system.length,
      suspiciousProcesses: suspicious.length,
    },
    shownCount: shown.length,
    suspiciousGroups,
    applicationGroups,
    systemProcesses: system,
  };
}
