import { displayRow } from './display-row';
import type { ApplicationGroup, ProcessInfo } from './process';

// The first "/Applications/" followed by a path segment holding ".app"; the
// greedy capture runs to the last ".app" of that segment. A bundle in a
// sub-folder (/Applications/Utilities/…) does not match, nor, the match being
// case-sensitive, does a lower-cased path: the local screens list both as
// system processes.
const BUNDLE_FILE = /\/Applications\/([^/]+\.app)/;

function bundleFileOf(name: string): string | undefined {
  return BUNDLE_FILE.exec(name)?.[1];
}

export function isLocalApplicationName(name: string): boolean {
  return BUNDLE_FILE.test(name);
}

/**
 * One row per application name (the bundle file less its first ".app"), in
 * the order names first appear, counting every process of that bundle name.
 */
export function groupLocalApplications(applications: readonly ProcessInfo[]): ApplicationGroup[] {
  const groups = new Map<string, ApplicationGroup>();
  for (const process of applications) {
    const fullAppName = bundleFileOf(process.name);
    if (fullAppName === undefined) continue;
    const cleanName = fullAppName.replace('.app', '');
    const group = groups.get(cleanName);
    if (group) group.processCount++;
    else groups.set(cleanName, displayRow(process, { cleanName, processCount: 1, fullAppName }));
  }
  return [...groups.values()];
}
