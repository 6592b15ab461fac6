// The custom-entry panel of the local pages: its entries live in the page's
// memory only, so a page starts with none every time it opens.
import { addCustomEntry, normaliseCustomEntry, removeCustomEntry } from '../rules/custom-entries';

export interface CustomEntryPanelState {
  open: boolean;
  input: string;
  entries: readonly string[];
}

export const CLOSED_EMPTY_PANEL: CustomEntryPanelState = { open: false, input: '', entries: [] };

export function withInput(panel: CustomEntryPanelState, input: string): CustomEntryPanelState {
  return { ...panel, input };
}

/** The typed text is cleared only when it became an entry; a blank or repeated entry leaves it for the user to fix. */
export function withTypedEntryAdded(panel: CustomEntryPanelState): CustomEntryPanelState {
  const { entries, added } = addCustomEntry(panel.entries, panel.input);
  return added === null ? panel : { ...panel, entries, input: '' };
}

export function withEntryRemoved(panel: CustomEntryPanelState, entry: string): CustomEntryPanelState {
  return { ...panel, entries: removeCustomEntry(panel.entries, entry) };
}

export function withOpenFlag(panel: CustomEntryPanelState, open: boolean): CustomEntryPanelState {
  return { ...panel, open };
}

/** "Add" stays disabled while the input holds nothing but blanks. */
export function canAddTypedEntry(panel: CustomEntryPanelState): boolean {
  return normaliseCustomEntry(panel.input) !== null;
}
