// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { CANDIDATE, monitorPageHooks, OWNER, recordsWith, sessionRecord, settle, showMonitorPage, T0 } from '../monitor/fake-session-monitor';
import type { FakeSessionRecords } from '../sessions/fake-session-records';
import type { MonitorViewer } from '../monitor/session-monitor-services';
import type { SessionRecord } from '../sessions/session-record';
import { FakeQnaLog } from './fake-qna-log';
import { VideoMonitorModel } from './video-monitor-model';
import { VideoSessionMonitorPage } from './VideoSessionMonitorPage';

const ROOM = 'https://tavrel.daily.co/pairing-abc';
const ann = { userId: CANDIDATE.uid, email: CANDIDATE.email!, joined: true, processes: [] };
const bob = { userId: 'bob', email: 'bob@example.test', joined: false, processes: [] };

async function show(viewer: MonitorViewer, recordOrStore: SessionRecord | FakeSessionRecords) {
  const records = recordsWith(recordOrStore);
  const invoke = vi.fn(async (command: string): Promise<unknown> => (command === 'list_processes' ? [] : undefined));
  const model = new VideoMonitorModel({
    sessionId: 'S',
    viewer,
    records,
    qna: new FakeQnaLog(),
    callFunction: vi.fn(),
    invoke: invoke as never,
    notify: vi.fn(),
    navigate: vi.fn(),
    showMessageBox: vi.fn(),
    console: { log: () => {}, error: () => {} },
  });
  await showMonitorPage(model, <VideoSessionMonitorPage model={model} />);
  return { model, invoke };
}

const buttonTexts = () => screen.queryAllByRole('button').map((button) => button.textContent || button.getAttribute('aria-label'));

monitorPageHooks();

describe('the video session monitor', () => {
  it("shows the monitored candidate's integrity signals under the lists", async () => {
    const overlay = {
      key: 'hiddenOverlay|clock-applet|77',
      kind: 'hiddenOverlay',
      severity: 'alert',
      title: 'Hidden overlay',
      process: 'clock-applet',
      pid: '77',
      evidence: 'click-through',
      firstSeen: Timestamp.fromMillis(T0),
    };
    await show(OWNER, sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [{ ...ann, integritySignals: [overlay] }] }));
    const section = screen.getByText('Integrity signals').closest('section')!;
    expect(within(section).getByRole('listitem', { name: 'Hidden overlay' }).textContent).toBe(
      'Hidden overlay — clock-applet' + 'PID: 77 • click-through' + 'ALERT',
    );
  });

  it.each([
    // The side column's selector comes before the call: the lists lead the reading order.
    [
      'owner',
      OWNER,
      ['Expanded layout', 'Custom Apps', 'Dashboard', 'Embed', 'Ask AI', 'End', 'Export Q&A PDF', 'Report', 'ann@example.test', 'Open in browser'],
    ],
    ['candidate', CANDIDATE, ['Expanded layout', 'Dashboard', 'Embed', 'Ask AI', 'End', 'Export Q&A PDF', 'Open in browser']],
  ])('offers the %s the header controls in order, and the report and candidate selector to the owner only', async (_, viewer, buttons) => {
    await show(viewer, sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [ann, bob] }));
    expect(screen.getByText('Video Interview Session')).toBeTruthy();
    expect(buttonTexts().slice(0, buttons.length)).toEqual(buttons);
    expect(screen.getByText('1 / 2 joined')).toBeTruthy();
  });

  it("exports the owner's evidence report from the header and says where it was saved; the candidate has no Report", async () => {
    const { invoke } = await show(OWNER, sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [ann] }));
    invoke.mockImplementation(async (command: string) => (command === 'generate_session_report' ? { fileName: 'report_S.pdf', folder: '/home/boss' } : []));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Report' })));
    expect(invoke).toHaveBeenCalledWith('generate_session_report', expect.objectContaining({ sessionId: 'S' }));
    expect(screen.getByRole('dialog').textContent).toContain('Report saved at: /home/boss/report_S.pdf');
    cleanup();

    await show(CANDIDATE, sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [ann] }));
    expect(screen.queryByRole('button', { name: 'Report' })).toBeNull();
  });

  it("tells the owner when a candidate's page stops sending, and raises an alert past 15 s", async () => {
    const fresh = (at: number) => ({ ...ann, processes: [{ pid: '1', name: '/sbin/launchd' }], lastUpdate: Timestamp.fromMillis(at) });
    const records = recordsWith(sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [fresh(T0), bob] }));
    await show(OWNER, records);
    const chip = () => screen.getByText('Monitoring: ann@example.test').parentElement!;
    const systemList = () => screen.getByText('System (1)').closest('section')!;
    expect(within(chip()).getByText('Live')).toBeTruthy();
    expect(within(systemList()).getByText('Live')).toBeTruthy();

    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(within(chip()).getByText('No update for 5 s')).toBeTruthy();
    expect(within(systemList()).getByText('No update for 5 s')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'ann@example.test' }));
    // Bob never wrote an update: nothing to judge him by.
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(['ann@example.testOnlineNo update for 5 s', 'bob@example.test']);
    expect(screen.queryByText(/processes last arrived/)).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(screen.getByRole('alert').textContent).toMatch(/^ann@example\.test: processes last arrived 15 s ago/);

    act(() => records.put('S', sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [fresh(T0 + 15_000), bob] })));
    await act(settle);
    expect(within(chip()).getByText('Live')).toBeTruthy();
    expect(screen.queryByText(/processes last arrived/)).toBeNull();
  });

  it('offers the call in the default browser where the web view has no WebRTC', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await show(CANDIDATE, sessionRecord({ videoUrl: ROOM, candidates: [ann] }));
    expect(screen.getByText('Video calls open in your browser')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Open in browser' }));
    expect(open).toHaveBeenCalledWith(ROOM, '_blank', 'noopener,noreferrer');
  });

  it('waits for a video connection when the record has no room', async () => {
    await show(OWNER, sessionRecord());
    expect(screen.getByText('No video URL found in session')).toBeTruthy();
    expect(screen.getByText('Waiting for video connection...')).toBeTruthy();
  });

  it.each([
    [299, 'Session ends in 00:04:59'],
    [300, 'Session ends in 00:05:00'],
    [301, null],
  ])('with %i seconds left shows the ending alert %j', async (remaining, alert) => {
    await show(OWNER, sessionRecord({}, remaining));
    expect(screen.queryByText(/^Session ends in /)?.textContent ?? null).toBe(alert);
  });
});
