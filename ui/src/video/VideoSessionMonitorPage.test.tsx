// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CANDIDATE, OWNER, recordsWith, sessionRecord, settle, T0 } from '../monitoring/fake-session-monitor';
import type { MonitorViewer } from '../monitoring/session-monitor-services';
import type { SessionRecord } from '../sessions/session-record';
import { FakeQnaLog } from './fake-qna-log';
import { VideoMonitorModel } from './video-monitor-model';
import { VideoSessionMonitorPage } from './VideoSessionMonitorPage';

const ROOM = 'https://tavrel.daily.co/pairing-abc';
const ann = { userId: CANDIDATE.uid, email: CANDIDATE.email!, joined: true, processes: [] };
const bob = { userId: 'bob', email: 'bob@example.test', joined: false, processes: [] };

let opened: VideoMonitorModel[] = [];

async function show(viewer: MonitorViewer, record: SessionRecord) {
  const model = new VideoMonitorModel({
    sessionId: 'S',
    viewer,
    records: recordsWith(record),
    qna: new FakeQnaLog(),
    callFunction: vi.fn(),
    invoke: (async () => []) as never,
    notify: vi.fn(),
    navigate: vi.fn(),
    showMessageBox: vi.fn(),
    console: { log: () => {}, error: () => {} },
  });
  render(<VideoSessionMonitorPage model={model} />);
  act(() => model.open());
  opened.push(model);
  await act(settle);
  return model;
}

const buttonTexts = () => screen.queryAllByRole('button').map((button) => button.textContent || button.getAttribute('aria-label'));

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => {
  cleanup();
  for (const model of opened) model.close();
  opened = [];
  vi.useRealTimers();
});

describe('the video session monitor', () => {
  it.each([
    ['owner', OWNER, ['Expanded layout', 'Custom Apps', 'Dashboard', 'Embed', 'Ask AI', 'End', 'Export Q&A PDF', 'Open in browser', 'ann@example.test']],
    ['candidate', CANDIDATE, ['Expanded layout', 'Dashboard', 'Embed', 'Ask AI', 'End', 'Export Q&A PDF', 'Open in browser']],
  ])('offers the %s the header controls in order, and the candidate selector to the owner only', async (_, viewer, buttons) => {
    await show(viewer, sessionRecord({ sessionType: 'video', videoUrl: ROOM, candidates: [ann, bob] }));
    expect(screen.getByText('Video Interview Session')).toBeTruthy();
    expect(buttonTexts().slice(0, buttons.length)).toEqual(buttons);
    expect(screen.getByText('1 / 2 joined')).toBeTruthy();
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
