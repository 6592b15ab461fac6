import { describe, expect, it, vi } from 'vitest';
import type { ReportedSession } from './evidence-report';
import { SessionReportExport } from './session-report-export';

const RECORD: ReportedSession = { name: 'Pairing', userId: 'owner1', status: 'expired' };

function exporterWith(answer: (command: string) => Promise<unknown>) {
  const invoke = vi.fn((command: string) => answer(command));
  const notify = vi.fn();
  const exporter = new SessionReportExport({ invoke: invoke as never, notify, clock: { now: () => 0 }, console: { error: () => {} } });
  return { exporter, invoke, notify };
}

describe('exporting the evidence report', () => {
  it('sends the composed report and keeps the full path to show, until dismissed', async () => {
    const { exporter, invoke } = exporterWith(async () => ({ fileName: 'report_S.pdf', folder: '/home/ann/' }));
    await exporter.export('S', RECORD, 'boss@example.test');
    const [command, args] = invoke.mock.calls[0] as unknown as [string, { sessionId: string; report: { title: string; lines: unknown[] } }];
    expect(command).toBe('generate_session_report');
    expect(args.sessionId).toBe('S');
    expect(args.report.lines[0]).toEqual({ style: 'title', text: 'Session report: Pairing' });
    expect(exporter.getState()).toEqual({ exporting: false, savedPath: '/home/ann/report_S.pdf' });
    exporter.dismiss();
    expect(exporter.getState().savedPath).toBeNull();
  });

  it('reports a refused export and a folder that will not open, and can export again', async () => {
    const { exporter, notify } = exporterWith(async () => Promise.reject('Permission denied'));
    await exporter.export('S', RECORD, null);
    await exporter.openFolder();
    expect(notify.mock.calls).toEqual([
      ['Error', 'Failed to export the report: Permission denied', 'destructive'],
      ['Error', 'Failed to open the folder: Permission denied', 'destructive'],
    ]);
    expect(exporter.getState()).toEqual({ exporting: false, savedPath: null });
  });
});
