import { FileDown, FolderOpen } from 'lucide-react';
import { useId } from 'react';
import { Button, type ButtonSize } from '../lib/ui';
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
  return (
    <>
      <Button variant="outline" size={size} disabled={exporting} onClick={() => void exporter.export(sessionId, record, ownerEmail)}>
        <FileDown aria-hidden className="h-4 w-4" />
        {exporting ? 'Exporting...' : 'Report'}
      </Button>
      {savedPath !== null && exporter.savedFor === sessionId && (
        <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4">
          <div role="dialog" aria-modal="true" aria-labelledby={`${id}-title`} className="w-full max-w-lg space-y-4 rounded-xl bg-white p-6 shadow-xl">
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
          </div>
        </div>
      )}
    </>
  );
}
