import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { canAddTypedEntry, type CustomEntryPanelState } from './custom-entry-panel';
import type { CustomEntryPanelTexts } from './local-page-texts';
import { PageButton } from './PageHeader';

interface CustomEntryPanelProps {
  texts: CustomEntryPanelTexts;
  panel: CustomEntryPanelState;
  onInput(text: string): void;
  onAdd(): void;
  onRemove(entry: string): void;
  onClose(): void;
  /** Drawn between the entries and the note. */
  children?: ReactNode;
}

export function CustomEntryPanel({ texts, panel, onInput, onAdd, onRemove, onClose, children }: CustomEntryPanelProps) {
  return (
    <section className="rounded-lg border border-slate-200 bg-white p-4">
      <div className="flex items-center justify-between">
        <h2 className="font-semibold text-slate-900">{texts.title}</h2>
        <button type="button" aria-label="Close" onClick={onClose} className="rounded p-1 text-slate-500 hover:bg-slate-100">
          <X aria-hidden className="h-4 w-4" />
        </button>
      </div>
      <div className="mt-3 flex gap-2">
        <input
          type="text"
          value={panel.input}
          onChange={(event) => onInput(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') onAdd();
          }}
          placeholder={texts.placeholder}
          className="flex-1 rounded-md border border-slate-300 px-3 py-2 text-sm focus:border-slate-500 focus:outline-none"
        />
        <PageButton variant="primary" onClick={onAdd} disabled={!canAddTypedEntry(panel)}>
          Add
        </PageButton>
      </div>
      {panel.entries.length > 0 && (
        <div className="mt-3">
          <p className="text-sm font-medium text-slate-700">{texts.listHeading}</p>
          <div className="mt-2 flex flex-wrap gap-2">
            {panel.entries.map((entry) => (
              <span key={entry} className="inline-flex items-center gap-1 rounded-full bg-red-100 px-2 py-0.5 text-xs font-medium text-red-700">
                {entry}
                <button
                  type="button"
                  aria-label={`Remove ${entry}`}
                  title={texts.removeTooltip?.(entry)}
                  onClick={() => onRemove(entry)}
                  className="hover:text-red-900"
                >
                  ×
                </button>
              </span>
            ))}
          </div>
        </div>
      )}
      {children}
      <p className="mt-3 text-xs text-slate-500">{texts.note}</p>
    </section>
  );
}
