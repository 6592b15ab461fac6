// @vitest-environment jsdom
// The session monitor's dialogs and candidate selector with the keyboard alone.
import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CANDIDATE, monitorPageHooks, OWNER, recordsWith, screenModel, sessionRecord, showMonitorPage } from './fake-session-monitor';
import { SessionMonitorPage } from './SessionMonitorPage';
import type { SessionRecord } from '../sessions/session-record';
import type { MonitorViewer } from './session-monitor-services';

const ann = { userId: CANDIDATE.uid, email: CANDIDATE.email!, joined: true, processes: [] };
const bob = { userId: 'bob', email: 'bob@example.test', joined: false, processes: [] };
const REPORT_SAVED = async (command: string) => (command === 'generate_session_report' ? { fileName: 'report_S.pdf', folder: '/home/boss' } : []);

async function showSessionMonitor(viewer: MonitorViewer, record: SessionRecord) {
  const parts = screenModel(viewer, recordsWith(record));
  await showMonitorPage(parts.model, <SessionMonitorPage model={parts.model} />);
  return parts;
}

const focused = () => document.activeElement as HTMLElement;
const press = (key: string, options: object = {}) => fireEvent.keyDown(focused(), { key, ...options });
// A button pressed from the keyboard: focused first, so the dialog it opens knows where it came from.
const pressButton = async (name: string) => {
  const button = screen.getByRole('button', { name });
  button.focus();
  await act(async () => fireEvent.click(button));
  return button;
};

monitorPageHooks();

describe('the dialogs with the keyboard', () => {
  it('takes focus into the link dialog that opens by itself, and Escape skips it', async () => {
    await showSessionMonitor(CANDIDATE, sessionRecord());
    expect(focused()).toBe(screen.getByLabelText('URL to Embed'));
    press('Escape');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['Add Session Link', 'Add Link Now', undefined, 'URL to Embed'],
    ['Report saved', 'Report', REPORT_SAVED, 'Open Folder'],
  ])('keeps Tab inside "%s", closes it on Escape and returns focus to "%s"', async (title, opener, invoke, first) => {
    const { invoke: bridge } = await showSessionMonitor(OWNER, sessionRecord({ status: 'waiting', candidates: [ann] }));
    if (invoke) bridge.mockImplementation(invoke);
    const button = await pressButton(opener);
    const dialog = screen.getByRole('dialog', { name: title });
    const firstControl = screen.queryByLabelText(first) ?? screen.getByRole('button', { name: first });
    expect(focused()).toBe(firstControl);

    // Past the last control Tab comes round to the first, and back again.
    const controls = [...dialog.querySelectorAll<HTMLElement>('button:not([disabled]), input')];
    controls.at(-1)!.focus();
    press('Tab');
    expect(focused()).toBe(firstControl);
    press('Tab', { shiftKey: true });
    expect(focused()).toBe(controls.at(-1));

    press('Escape');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(focused()).toBe(button);
  });
});

describe('the candidate selector with the keyboard', () => {
  it('opens on an arrow key, moves along the options, picks one and gives focus back', async () => {
    await showSessionMonitor(OWNER, sessionRecord({ status: 'waiting', candidates: [ann, bob] }));
    const trigger = screen.getByRole('button', { name: 'ann@example.test' });
    trigger.focus();
    await act(async () => press('ArrowDown'));
    const options = screen.getAllByRole('option');
    expect(focused()).toBe(options[0]); // the selected one
    press('ArrowDown');
    expect(focused()).toBe(options[1]);
    press('ArrowDown');
    expect(focused()).toBe(options[1]);
    press('Home');
    expect(focused()).toBe(options[0]);
    press('End');
    fireEvent.click(focused());
    expect(screen.getByText('Monitoring: bob@example.test')).toBeTruthy();
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(focused()).toBe(screen.getByRole('button', { name: 'bob@example.test' }));

    await act(async () => press('ArrowUp'));
    expect(focused()).toBe(screen.getAllByRole('option')[1]);
    press('Escape');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(focused()).toBe(screen.getByRole('button', { name: 'bob@example.test' }));
  });
});
