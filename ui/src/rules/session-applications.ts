import { displayRow } from './display-row';
import type { ProcessInfo, SessionApplicationGroup } from './process';
import { applicationFileOf, applicationLabelOf, type ApplicationLabel } from './session-application-names';
import { countTextsContainingAny } from './substring-counts';

// A candidate may run either system, so both macOS bundles and Windows
// programs count. Windows' own executables are system processes; only
// programs installed for or by a user are applications.
const WINDOWS_SYSTEM_PATHS = [
  'c:\\windows\\system32',
  'c:/windows/system32',
  'c:\\windows\\',
  'c:/windows/',
  'system32\\',
  'system32/',
  'windows\\syswow64',
  'windows\\winsxs',
];
const WINDOWS_USER_PATHS = ['program files', 'users', 'appdata'];

export function isSessionApplicationName(lowerName: string): boolean {
  if (lowerName.includes('/applications/') && lowerName.includes('.app')) return true;
  return (
    lowerName.endsWith('.exe') &&
    WINDOWS_USER_PATHS.some((fragment) => lowerName.includes(fragment)) &&
    !WINDOWS_SYSTEM_PATHS.some((fragment) => lowerName.includes(fragment))
  );
}

/**
 * One row per group key, in the order keys first appear. A row counts every
 * application process that mentions its base, its file name or its key: a
 * loose count, so a process can count towards several rows and a process
 * merged into a row by its display name need not count towards it.
 */
export function groupSessionApplications(applications: readonly ProcessInfo[]): SessionApplicationGroup[] {
  const groups: SessionApplicationGroup[] = [];
  const needleSets: string[][] = [];
  const groupKeys = new Set<string>();
  // Most processes are helpers of a program already seen; label each base once.
  const labelOfBase = new Map<string, ApplicationLabel>();
  for (const process of applications) {
    const { base, fullAppName } = applicationFileOf(process.name);
    if (base === '') continue;
    let label = labelOfBase.get(base);
    if (label === undefined) {
      label = applicationLabelOf(base);
      labelOfBase.set(base, label);
    }
    const { cleanName, displayName, groupKey } = label;
    if (groupKeys.has(groupKey)) continue;
    groupKeys.add(groupKey);
    groups.push(displayRow(process, { cleanName, processCount: 0, fullAppName, displayName }));
    const needles = [base.toLowerCase(), groupKey];
    if (fullAppName !== '') needles.push(fullAppName.toLowerCase());
    needleSets.push(needles);
  }
  const counts = countTextsContainingAny(
    applications.map((process) => process.name.toLowerCase()),
    needleSets,
  );
  groups.forEach((group, index) => (group.processCount = counts[index]));
  return groups;
}
