// The interviewer's custom-entry panel: the local pages' panel, adding and
// removing through the engine so both copies of the session flag the same.
import { Badge } from '../lib/ui';
import { CustomEntryPanel } from '../local-pages/CustomEntryPanel';
import { DEFAULT_SUSPICIOUS_APP_LABELS } from '../rules/rules';
import type { CustomEntryPanelTexts } from '../local-pages/local-page-texts';
import type { SessionMonitorEngine } from './session-monitor-engine';
import type { MonitorState } from './session-monitor-state';

const PANEL_TEXTS: CustomEntryPanelTexts = {
  title: 'Manage Custom Suspicious Apps',
  placeholder: "Enter app name to flag as suspicious (e.g., 'discord', 'slack')",
  listHeading: 'Current Custom Apps:',
  note: 'Apps added here will be flagged as suspicious when detected in the process list. Use partial names for broader matching (e.g., "discord" will match "Discord.app").',
  removeTooltip: (entry) => `Remove ${entry}`,
};

interface SessionMonitorCustomEntriesProps {
  state: MonitorState;
  engine: SessionMonitorEngine;
  onClose(): void;
}

export function SessionMonitorCustomEntries({ state, engine, onClose }: SessionMonitorCustomEntriesProps) {
  return (
    <CustomEntryPanel
      texts={PANEL_TEXTS}
      panel={{ open: true, input: state.customEntryText, entries: state.ownCustomEntries }}
      onInput={(text) => engine.setCustomEntryText(text)}
      onAdd={() => void engine.addCustomEntry()}
      onRemove={(entry) => void engine.removeCustomEntry(entry)}
      onClose={onClose}
    >
      <div className="mt-3 rounded-md border border-slate-200 bg-slate-50 p-3">
        <p className="text-sm font-medium text-slate-700">Default Suspicious Apps:</p>
        <div className="mt-2 flex flex-wrap gap-2">
          {DEFAULT_SUSPICIOUS_APP_LABELS.map((label) => (
            <Badge key={label} tone="red">
              {label}
            </Badge>
          ))}
        </div>
      </div>
    </CustomEntryPanel>
  );
}
