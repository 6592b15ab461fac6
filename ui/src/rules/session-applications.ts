import { displayRow, type ProcessInfo, type SessionApplicationGroup, upperCaseFirst } from './process';
import { countTextsContainingAny } from './substring-counts';

// How the session monitors name an application: from its bundle, its
// Windows executable or its last path segment, with well-known programs
// under the names people know them by.

// Unlike the local screens' pattern, the capture stops before ".app", and a
// bundle in a sub-folder of Applications does not match at all.
const BUNDLE_BASE = /\/Applications\/([^/]+)\.app/;
const BUNDLE_OR_EXE_SUFFIX = /\.exe|\.app/i;
const UNKNOWN = 'Unknown';

// Looked up in this order; the first key found anywhere in the base name
// wins, which is how a base like "zoom.us" still reads "Zoom" (and, less
// happily, how "Xcode" reads "Visual Studio Code").
const DISPLAY_NAMES: readonly (readonly [key: string, displayName: string])[] = [
  ['code', 'Visual Studio Code'],
  ['chrome', 'Google Chrome'],
  ['zoom', 'Zoom'],
  ['teams', 'Microsoft Teams'],
  ['notepad++', 'Notepad++'],
];

/** Lower case, letters and digits only, so keys survive punctuation and blanks. */
function squeeze(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]/g, '');
}

const SQUEEZED_DISPLAY_NAMES = DISPLAY_NAMES.map(([key, displayName]) => [squeeze(key), displayName] as const);

export interface ApplicationFile {
  /** The program's own name; empty when the name yields none. */
  base: string;
  /** Bundle or executable file name; empty when the process has neither. */
  fullAppName: string;
}

export function applicationFileOf(name: string): ApplicationFile {
  if (name.includes('/Applications/') && name.includes('.app')) {
    const base = BUNDLE_BASE.exec(name)?.[1];
    return base === undefined ? { base: UNKNOWN, fullAppName: `${UNKNOWN}.app` } : { base, fullAppName: `${base}.app` };
  }
  if (name.includes('\\') && name.endsWith('.exe')) {
    const fullAppName = name.slice(name.lastIndexOf('\\') + 1);
    return { base: fullAppName.replace('.exe', ''), fullAppName };
  }
  const lastSegment = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
  return { base: lastSegment.replace(BUNDLE_OR_EXE_SUFFIX, ''), fullAppName: '' };
}

export interface ApplicationLabel {
  /** Shown in the row. */
  cleanName: string;
  displayName: string;
  /** Rows are merged on this. */
  groupKey: string;
}

export function applicationLabelOf(base: string): ApplicationLabel {
  const squeezedBase = squeeze(base);
  const mapped = SQUEEZED_DISPLAY_NAMES.find(([key]) => squeezedBase.includes(key))?.[1];
  return {
    cleanName: mapped ?? base,
    displayName: mapped ?? upperCaseFirst(base),
    groupKey: (mapped ?? base).toLowerCase(),
  };
}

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
