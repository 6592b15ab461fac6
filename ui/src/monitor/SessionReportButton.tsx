import { FileDown, FolderOpen } from 'lucide-react';
import { useId, useRef } from 'react';
import { Button, type ButtonSize, Dialog } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import type { ReportedSession } from './evidence-report';
import type { SessionReportExport } from './session-report-export';

interface SessionReportButtonProps {
  /** One exporter may serve several buttons (the dashboard's cards): one export runs at a time. */
  exporter: SessionReportExport;
  sessionId: string;
  record: ReportedSession;
  ownerEmail: string | null;
  size?: ButtonSize;
}

/** "Report": exports the session's evidence and says where the file went. */
export function SessionReportButton({ exporter, sessionId, record, ownerEmail, size }: SessionReportButtonProps) {
  const { exporting, savedPath } = useStoreState(exporter);
  const id = useId();
  // The button is disabled while the export runs, which takes focus from it.
  const button = useRef<HTMLButtonElement>(null);
  return (
    <>
      <Button ref={button} variant="outline" size={size} disabled={exporting} onClick={() => void exporter.export(sessionId, record, ownerEmail)}>
        <FileDown aria-hidden className="h-4 w-4" />
        {exporting ? 'Exporting...' : 'Report'}
      </Button>
      {savedPath !== null && exporter.savedFor === sessionId && (
        <Dialog labelledBy={`${id}-title`} onClose={() => exporter.dismiss()} returnFocusTo={button}>
          <h2 id={`${id}-title`} className="text-lg font-semibold text-slate-900">
            Report saved
          </h2>
          <p className="text-sm text-slate-600">
            Report saved at: <code className="break-all rounded bg-slate-100 px-1 py-0.5 font-mono text-xs text-slate-800">{savedPath}</code>
          </p>
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={() => void exporter.openFolder()}>
              <FolderOpen aria-hidden className="h-4 w-4" />
              Open Folder
            </Button>
            <Button onClick={() => exporter.dismiss()}>Close</Button>
          </div>
        </Dialog>
      )}
    </>
  );
}
