import type { ApplicationGroup, DisplayGroup, ProcessInfo } from './process';
import type { RuleSet } from './rule-set';

export interface ProcessPartition<P extends ProcessInfo> {
  suspicious: P[];
  applications: P[];
  system: P[];
}

/**
 * Splits a list three ways, each part in the order received: what the rule
 * set flags, then applications it does not flag, then everything else.
 */
export function partitionProcesses<P extends ProcessInfo>(processes: readonly P[], rules: Pick<RuleSet, 'kindOf'>): ProcessPartition<P> {
  const partition: ProcessPartition<P> = { suspicious: [], applications: [], system: [] };
  const listOf = { suspicious: partition.suspicious, application: partition.applications, system: partition.system };
  for (const process of processes) listOf[rules.kindOf(process)].push(process);
  return partition;
}

export interface Classification<P extends ProcessInfo, Group extends ApplicationGroup> extends ProcessPartition<P> {
  suspiciousGroups: DisplayGroup[];
  applicationGroups: Group[];
}

/** Everything a monitoring screen draws from its (already filtered) list. */
export function classifyProcesses<P extends ProcessInfo, Group extends ApplicationGroup>(
  processes: readonly P[],
  rules: RuleSet<Group>,
): Classification<P, Group> {
  const partition = partitionProcesses(processes, rules);
  return {
    ...partition,
    suspiciousGroups: rules.groupSuspicious(partition.suspicious),
    applicationGroups: rules.groupApplications(partition.applications),
  };
}
