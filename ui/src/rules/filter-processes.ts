import type { ProcessInfo } from './process';

/**
 * The processes a search keeps: names in any letter case, pids as typed. The
 * query is not trimmed, so a blank typed on purpose still narrows the list.
 */
export function filterProcesses<P extends ProcessInfo>(processes: readonly P[], query: string): P[] {
  if (query === '') return processes.slice();
  const lowerQuery = query.toLowerCase();
  return processes.filter((process) => process.name.toLowerCase().includes(lowerQuery) || process.pid.includes(query));
}
