// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import type { SessionRecord } from '../sessions/session-record';
import { CANDIDATE, monitorPageHooks, OWNER, recordsWith, screenModel, sessionRecord, settle, showMonitorPage, T0 } from './fake-session-monitor';
import type { FakeSessionRecords } from '../sessions/fake-session-records';
import type { MonitorViewer } from './session-monitor-services';
import { SessionMonitorPage } from './SessionMonitorPage';

const CLUELY = '/Applications/Cluely.app/Contents/MacOS/Cluely';
const DISCORD = '/Applications/Discord.app/Contents/MacOS/Discord';
const SLACK = '/Applications/Slack.app/Contents/MacOS/Slack';
const LAUNCHD = '/sbin/launchd';
const annsProcesses = [CLUELY, DISCORD, SLACK, LAUNCHD].map((name, index) => ({ pid: String(100 + index), name }));
const ann = { userId: CANDIDATE.uid, email: CANDIDATE.email!, joined: true, processes: annsProcesses };

async function show(viewer: MonitorViewer, recordOrStore: SessionRecord | FakeSessionRecords) {
  const records = recordsWith(recordOrStore);
  const screenParts = screenModel(viewer, records);
  await showMonitorPage(screenParts.model, <SessionMonitorPage model={screenParts.model} />);
  return { ...screenParts, records };
}

const type = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
const buttonTexts = () => screen.queryAllByRole('button').map((button) => button.textContent);
const footer = () => screen.getByText(/^Interactive session monitor • /).textContent;

monitorPageHooks();

describe('the session monitor screen', () => {
  it("shows the interviewer the first candidate's processes, flagged, counted and searchable", async () => {
    await show(OWNER, sessionRecord({ candidates: [ann], customSuspiciousApps: ['discord'], embeddedUrl: 'https://pad.example/room' }));
    expect(screen.getByText('Interactive Session Monitor')).toBeTruthy();
    expect(screen.getByText('Pairing round • Session ID:').querySelector('code')?.textContent).toBe('S');
    expect(screen.getByText('Monitoring: ann@example.test')).toBeTruthy();
    expect(screen.getByText('4 processes')).toBeTruthy();
    expect(screen.getByText('Suspicious activity detected: 2 flagged processes across all candidates')).toBeTruthy();
    expect(screen.getByText('Custom Suspicious Apps:')).toBeTruthy();

    const suspicious = screen.getByText('Suspicious Processes').closest('section')!;
    expect(within(suspicious).getAllByText('ALERT')).toHaveLength(2);
    expect(within(suspicious).getByText('Cluely')).toBeTruthy();
    expect(within(suspicious).getByText('Discord')).toBeTruthy();
    expect(within(suspicious).getByText('ann@example.test')).toBeTruthy();
    expect(within(screen.getByText('Applications (1)').closest('section')!).getByText('Slack')).toBeTruthy();
    expect(within(screen.getByText('System (1)').closest('section')!).getByText(LAUNCHD)).toBeTruthy();
    expect(footer()).toBe('Interactive session monitor • 4 of 4 processes monitored • Viewing: ann@example.test • 1 candidate(s) total • Content: pad.example');

    type('Search processes...', 'cluely');
    expect(footer()).toMatch(/^Interactive session monitor • 1 of 4 processes monitored • Filtered by "cluely" • /);
    expect(within(screen.getByRole('group', { name: 'Processes' })).getByText('4')).toBeTruthy();
    expect(screen.getByText('No applications found for this candidate')).toBeTruthy();
  });

  it.each([
    ['interviewer', OWNER],
    ['candidate', CANDIDATE],
  ])('shows the %s the integrity signals under the lists, what is shown now before what was shown earlier', async (_, viewer) => {
    const signal = (key: string, title: string, severity: string, process = '', pid = '') => ({
      key,
      kind: key,
      severity,
      title,
      process,
      pid,
      evidence: 'e',
      firstSeen: Timestamp.fromMillis(T0),
    });
    const overlay = signal('hiddenOverlay|clock-applet|77', 'Hidden overlay', 'alert', 'clock-applet', '77');
    const vnc = signal('remoteServer|VNC', 'VNC server on this display', 'warning');
    await show(viewer, sessionRecord({ candidates: [{ ...ann, integritySignals: [overlay], integrityHistory: [vnc, overlay] }] }));
    const section = screen.getByText('Integrity signals').closest('section')!;
    const rows = within(section).getAllByRole('listitem');
    expect(rows.map((row) => row.getAttribute('aria-label'))).toEqual(['Hidden overlay', 'VNC server on this display']);
    expect(rows[0].textContent).toBe('Hidden overlay — clock-applet' + 'PID: 77 • e' + 'ALERT');
    expect(rows[1].textContent).toBe('VNC server on this display' + 'e • earlier, not now' + 'WARNING');
    // Under the specified lists, never among them.
    const sections = [...document.querySelectorAll('section h2 > span:first-child')].map((title) => title.textContent);
    expect(sections.indexOf('Integrity signals')).toBeGreaterThan(sections.indexOf('System (1)'));
  });

  it.each([
    ['interviewer', OWNER, ['ann@example.test', 'Add Link', 'End Session', 'Report', 'Custom Apps', 'Back to Dashboard', 'Add Link Now']],
    ['candidate', CANDIDATE, ['Add Link', 'End Session', 'Back to Dashboard', 'Add Link Now']],
  ])('offers the %s these controls', async (_, viewer, buttons) => {
    await show(viewer, sessionRecord({ status: 'waiting', candidates: [ann] }));
    expect(buttonTexts()).toEqual(buttons);
    expect(screen.getByText('Monitoring: ann@example.test')).toBeTruthy();
  });

  it("exports the interviewer's report and says where it was saved, offering its folder", async () => {
    const { invoke } = await show(OWNER, sessionRecord({ status: 'waiting', candidates: [ann] }));
    invoke.mockImplementation(async (command: string) => (command === 'generate_session_report' ? { fileName: 'report_S.pdf', folder: '/home/boss' } : null));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Report' })));
    expect(invoke).toHaveBeenCalledWith('generate_session_report', expect.objectContaining({ sessionId: 'S' }));
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('Report saved at: /home/boss/report_S.pdf');
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Open Folder' })));
    expect(invoke).toHaveBeenCalledWith('open_report_folder');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('lets the interviewer choose among the candidates, each marked online when joined', async () => {
    const bob = { userId: 'bob', email: 'bob@example.test', joined: false, processes: [] };
    await show(OWNER, sessionRecord({ status: 'waiting', candidates: [ann, bob] }));
    fireEvent.click(screen.getByRole('button', { name: 'ann@example.test' }));
    const options = screen.getAllByRole('option');
    expect(options.map((option) => option.textContent)).toEqual(['ann@example.testOnline', 'bob@example.test']);
    fireEvent.click(options[1]);
    expect(screen.getByText('Monitoring: bob@example.test')).toBeTruthy();
    expect(screen.getByText('No system processes found for this candidate')).toBeTruthy();
  });

  it("tells the interviewer when the candidate's page stops sending, and raises an alert past 15 s", async () => {
    const fresh = (at: number) => ({ ...ann, lastUpdate: Timestamp.fromMillis(at) });
    const records = recordsWith(sessionRecord({ candidates: [fresh(T0)] }));
    await show(OWNER, records);
    const chip = () => screen.getByText('Monitoring: ann@example.test').parentElement!;
    expect(within(chip()).getByText('Live')).toBeTruthy();

    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(within(chip()).getByText('No update for 5 s')).toBeTruthy();
    expect(within(screen.getByText('System (1)').closest('section')!).getByText('No update for 5 s')).toBeTruthy();
    expect(screen.queryByText(/processes last arrived/)).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(screen.getByText(/^ann@example\.test: processes last arrived 15 s ago/)).toBeTruthy();

    act(() => records.put('S', sessionRecord({ candidates: [fresh(T0 + 15_000)] })));
    await act(settle);
    expect(within(chip()).getByText('Live')).toBeTruthy();
    expect(screen.queryByText(/processes last arrived/)).toBeNull();
  });

  it.each([
    [1800, '00:30:00', null],
    [299, '00:04:59', 'Session ends in 00:04:59'],
    [3600, '01:00:00', null],
    // A record dated ahead of this clock: the hours run on past 99.
    [3600 + 100 * 3600, '101:00:00', null],
  ])('with %i seconds left shows %s and warns: %s', async (remaining, chip, warning) => {
    await show(OWNER, sessionRecord({ status: 'waiting' }, remaining));
    expect(screen.getByRole('timer').textContent).toBe(chip);
    expect(screen.queryByText(/^Session ends in /)?.textContent ?? null).toBe(warning);
  });

  it('flags what a custom entry names, and stops when it is removed', async () => {
    const { records } = await show(OWNER, sessionRecord({ status: 'waiting', candidates: [ann] }));
    fireEvent.click(screen.getByText('Custom Apps'));
    expect(screen.getByText('Manage Custom Suspicious Apps')).toBeTruthy();
    expect(screen.getByText('Default Suspicious Apps:').nextSibling?.textContent).toBe('CluelyInterview Coder');
    expect(screen.getByRole('button', { name: 'Add' }).hasAttribute('disabled')).toBe(true);

    type("Enter app name to flag as suspicious (e.g., 'discord', 'slack')", '  Slack ');
    fireEvent.keyDown(screen.getByPlaceholderText(/^Enter app name/), { key: 'Enter' });
    await act(settle);
    expect(records.record('S')!.customSuspiciousApps).toEqual(['slack']);
    expect(screen.getByText('Current Custom Apps:')).toBeTruthy();
    expect(within(screen.getByText('Suspicious Processes').closest('section')!).getByText('Slack')).toBeTruthy();
    expect(screen.getByText('Applications (1)')).toBeTruthy();

    fireEvent.click(screen.getByTitle('Remove slack'));
    await act(settle);
    expect(records.record('S')!.customSuspiciousApps).toEqual([]);
    expect(screen.queryByText('Current Custom Apps:')).toBeNull();
    expect(screen.queryByText('Custom Suspicious Apps:')).toBeNull();
    expect(screen.getByText('Applications (2)')).toBeTruthy();
  });
});

describe('the embedded link', () => {
  it('opens the dialog by itself once, embeds what is typed in a sandboxed frame, and lets the side panel fold away', async () => {
    const { records } = await show(CANDIDATE, sessionRecord());
    const dialog = screen.getByRole('dialog', { name: 'Add Session Link' });
    expect(within(dialog).getByRole('button', { name: 'Embed Link' }).hasAttribute('disabled')).toBe(true);
    fireEvent.click(within(dialog).getByText('Skip for Now'));
    records.put('S', { ...records.record('S')!, name: 'Renamed' });
    await act(settle);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('No Content Embedded')).toBeTruthy();

    fireEvent.click(screen.getByText('Add Link Now'));
    fireEvent.change(screen.getByLabelText('URL to Embed'), { target: { value: 'pad.example/room' } });
    fireEvent.keyDown(screen.getByLabelText('URL to Embed'), { key: 'Enter' });
    await act(settle);
    expect(screen.queryByRole('dialog')).toBeNull();

    const frame = screen.getByTitle('Embedded Content');
    expect(frame.getAttribute('src')).toBe('https://pad.example/room');
    expect(frame.getAttribute('sandbox')).toBe('allow-scripts allow-same-origin allow-forms allow-popups allow-modals');
    expect(frame.getAttribute('allow')).toBe('camera; microphone; fullscreen; display-capture');
    expect(screen.getByText('Embedded: pad.example')).toBeTruthy();
    expect(screen.getByText('https://pad.example/room')).toBeTruthy();
    expect(screen.getByText('Change Link')).toBeTruthy();

    fireEvent.click(screen.getByText('Minimize'));
    expect(screen.queryByPlaceholderText('Search processes...')).toBeNull();
    fireEvent.click(screen.getByText('Expand'));
    expect(screen.getByPlaceholderText('Search processes...')).toBeTruthy();
  });

  it.each([['javascript:alert(1)'], [`${window.location.origin}/monitor/S`]])('does not frame %s from the record', async (address) => {
    await show(OWNER, sessionRecord({ embeddedUrl: address }));
    expect(screen.queryByTitle('Embedded Content')).toBeNull();
    expect(screen.getByText('This address cannot be shown here.')).toBeTruthy();
  });
});

describe('before and instead of the session', () => {
  it('shows the owner an ended session read only, with its last lists and no liveness, and the candidate the error', async () => {
    const ended = sessionRecord({ status: 'expired', candidates: [{ ...ann, lastUpdate: Timestamp.fromMillis(T0 - 60_000) }] });
    await show(OWNER, ended);
    expect(screen.queryByText('Session Error')).toBeNull();
    expect(screen.getByText('This session has expired and can be deleted from the dashboard.')).toBeTruthy();
    expect(buttonTexts()).toEqual(['ann@example.test', 'Report', 'Back to Dashboard']);
    expect(screen.queryByRole('timer')).toBeNull();
    expect(screen.queryByText(/^No update for/)).toBeNull();
    expect(within(screen.getByText('Suspicious Processes').closest('section')!).getByText('Cluely')).toBeTruthy();
    cleanup();

    await show(CANDIDATE, ended);
    expect(screen.getByText('Session Error')).toBeTruthy();
  });

  it('shows a spinner until the record arrives, then the error card that leads back to the dashboard', async () => {
    const records = recordsWith(sessionRecord());
    records.put('S', null);
    const { model, paths } = screenModel(OWNER, records);
    const shown = showMonitorPage(model, <SessionMonitorPage model={model} />);
    expect(screen.getByText('Loading session...')).toBeTruthy();

    await shown;
    expect(screen.getByText('Session Error')).toBeTruthy();
    expect(screen.getByText('Session not found.')).toBeTruthy();
    fireEvent.click(screen.getByText('Back to Dashboard'));
    expect(paths).toEqual(['/dashboard']);
  });
});
