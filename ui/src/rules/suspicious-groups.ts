import { displayRow } from './display-row';
import { CLUELY, CLUELY_LABEL, INTERVIEW_CODER, INTERVIEW_CODER_LABEL } from './known-tools';
import type { DisplayGroup, ProcessInfo } from './process';
import { countTextsContainingAny } from './substring-counts';
import { upperCaseFirst } from '../lib/upper-case-first';

function labelOf(lowerName: string, labelEntries: readonly string[], lowerLabelEntries: readonly string[]): string | null {
  if (lowerName.includes(CLUELY)) return CLUELY_LABEL;
  if (lowerName.includes(INTERVIEW_CODER)) return INTERVIEW_CODER_LABEL;
  const index = lowerLabelEntries.findIndex((entry) => lowerName.includes(entry));
  return index === -1 ? null : upperCaseFirst(labelEntries[index]);
}

/**
 * One row per label, in the order the labels first appear. A row shows the
 * first process with its label and counts every suspicious process whose
 * name mentions the label, whatever label that process got itself.
 *
 * Labels come from the built-in tools and then from `labelEntries` in list
 * order. A process flagged by an entry that is not among them gets no row
 * but still belongs to the suspicious list the caller counts.
 */
export function groupSuspicious(suspicious: readonly ProcessInfo[], labelEntries: readonly string[]): DisplayGroup[] {
  const lowerLabelEntries = labelEntries.map((entry) => entry.toLowerCase());
  const lowerNames = suspicious.map((process) => process.name.toLowerCase());
  const groups: DisplayGroup[] = [];
  const labels = new Set<string>();
  suspicious.forEach((process, index) => {
    const label = labelOf(lowerNames[index], labelEntries, lowerLabelEntries);
    if (label === null || labels.has(label)) return;
    labels.add(label);
    groups.push(displayRow(process, { cleanName: label, processCount: 0 }));
  });
  const counts = countTextsContainingAny(
    lowerNames,
    groups.map((group) => [group.cleanName.toLowerCase()]),
  );
  groups.forEach((group, index) => (group.processCount = counts[index]));
  return groups;
}
