import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Timestamp } from '../documents/document-client';
import { CANDIDATE, OWNER, recordsWith, sessionRecord, settle, T0 } from '../monitor/fake-session-monitor';
import type { FakeSessionRecords } from '../sessions/fake-session-records';
import type { MonitorViewer } from '../monitor/session-monitor-services';
import { FakeQnaLog } from './fake-qna-log';
import { VideoMonitorModel } from './video-monitor-model';

const ann = { userId: CANDIDATE.uid, email: CANDIDATE.email!, joined: true, processes: [] };

function videoMonitor(viewer: MonitorViewer, records: FakeSessionRecords, options: { qna?: FakeQnaLog; askStatus?: number; pdf?: () => string } = {}) {
  const events: unknown[][] = [];
  const qna = options.qna ?? new FakeQnaLog();
  const invoke = vi.fn(async (command: string, args?: Record<string, unknown>): Promise<unknown> => {
    if (command === 'list_processes') return [];
    events.push(['invoke', command, args]);
    return options.pdf ? options.pdf() : 'tavrel_qna_S.pdf';
  });
  const model = new VideoMonitorModel({
    sessionId: 'S',
    viewer,
    records,
    qna,
    callFunction: async (path, body) => {
      events.push(['POST', path, body]);
      return new Response(JSON.stringify(options.askStatus ? { error: { message: 'no' } } : { answer: 'ok' }), { status: options.askStatus ?? 200 });
    },
    invoke: invoke as never,
    notify: (...note) => events.push(['notify', ...note]),
    navigate: (path) => events.push(['navigate', path]),
    showMessageBox: (text) => events.push(['message box', text]),
    console: { log: () => {}, error: (text) => events.push(['console.error', text]) },
  });
  model.open();
  return { model, events, qna };
}

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('embedding content', () => {
  it.each([
    ['pad.example/room', '', 'https://pad.example/room', 'pad.example'],
    ['http://pad.example', 'Notes', 'http://pad.example', 'Notes'],
    ['HTTPS://Pad.example', '  ', 'HTTPS://Pad.example', 'pad.example'],
  ])('stores %j titled %j as %j, %j, and every open page follows', async (typed, title, url, shownTitle) => {
    const records = recordsWith(sessionRecord({ candidates: [ann] }));
    const owner = videoMonitor(OWNER, records);
    const candidate = videoMonitor(CANDIDATE, records);
    await settle();

    owner.model.openEmbedDialog();
    owner.model.setEmbedUrl(typed);
    owner.model.setEmbedTitle(title);
    await owner.model.embed();
    expect(owner.model.engine.getState().embeddedContent).toEqual({ url, title: shownTitle });
    expect(owner.model.getState()).toMatchObject({ embedDialogOpen: false, embedUrl: '', embedTitle: '' });
    expect(records.record('S')!.embeddedContent).toEqual({ url, title: shownTitle, timestamp: Timestamp.fromMillis(T0) });
    expect(owner.events).toContainEqual(['notify', 'Content Embedded', `"${shownTitle}" is now embedded for all participants.`]);
    await settle();
    expect(candidate.model.engine.getState().embeddedContent).toEqual({ url, title: shownTitle });

    await candidate.model.removeEmbed();
    expect(candidate.events).toContainEqual(['notify', 'Content Removed', 'Embedded content has been removed.']);
    await settle();
    expect(owner.model.engine.getState().embeddedContent).toBeNull();
    owner.model.close();
    candidate.model.close();
  });

  it('keeps the dialog open and writes nothing for an address that does not parse', async () => {
    const records = recordsWith(sessionRecord());
    const { model } = videoMonitor(OWNER, records);
    await settle();
    model.openEmbedDialog();
    model.setEmbedUrl('https://exa mple');
    await model.embed();
    expect(model.getState().embedDialogOpen).toBe(true);
    expect(records.writes.filter((write) => 'embeddedContent' in write.fields)).toEqual([]);
    model.close();
  });
});

describe('the Ask-AI box', () => {
  it('lists the log by time while open, and clears the question only once it is stored', async () => {
    const qna = new FakeQnaLog();
    qna.put('b', { question: 'first?', answer: '1', createdAt: Timestamp.fromMillis(T0 - 2000) });
    qna.put('a', { question: 'second?', answer: '2', createdAt: Timestamp.fromMillis(T0 - 1000) });
    const { model, events } = videoMonitor(OWNER, recordsWith(sessionRecord()), { qna });
    model.toggleAskAi();
    await settle();
    expect(model.getState().qna.map((entry) => entry.question)).toEqual(['first?', 'second?']);

    model.setQuestion(' Who is flagged? ');
    await model.ask();
    expect(events).toContainEqual(['POST', '/askAIQuestion', { question: ' Who is flagged? ', sessionId: 'S', userId: OWNER.uid }]);
    expect(model.getState()).toMatchObject({ question: '', asking: false });
    model.close();
  });

  it('keeps the question when the function refuses it', async () => {
    const { model, events } = videoMonitor(CANDIDATE, recordsWith(sessionRecord({ candidates: [ann] })), { askStatus: 403 });
    model.setQuestion('why?');
    await model.ask();
    expect(model.getState()).toMatchObject({ question: 'why?', asking: false });
    expect(events).toContainEqual(['console.error', 'Error asking AI:']);
    model.close();
  });
});

describe('exporting the report', () => {
  it('reads every entry once in document-id order with ISO times and shows the file name', async () => {
    const qna = new FakeQnaLog();
    qna.put('b', { question: 'later id', answer: 'x', askedBy: 'owner', createdAt: Timestamp.fromMillis(Date.UTC(2025, 2, 4, 10, 15, 30)) });
    qna.put('a', { question: 'earlier id', answer: 'y', askedBy: 'cand' });
    const { model, events } = videoMonitor(OWNER, recordsWith(sessionRecord()), { qna });
    await model.exportReport();
    expect(events).toEqual([
      [
        'invoke',
        'generate_qna_pdf',
        {
          sessionId: 'S',
          qnaEntries: [
            { question: 'earlier id', answer: 'y', askedBy: 'cand', createdAt: '' },
            { question: 'later id', answer: 'x', askedBy: 'owner', createdAt: '2025-03-04T10:15:30.000Z' },
          ],
        },
      ],
      ['message box', 'PDF saved at: tavrel_qna_S.pdf'],
    ]);
    model.close();
  });

  it('tells the user when the report cannot be written', async () => {
    const { model, events } = videoMonitor(OWNER, recordsWith(sessionRecord()), {
      pdf: () => {
        throw 'Failed to write the report: disk full';
      },
    });
    await model.exportReport();
    expect(events.slice(1)).toEqual([
      ['console.error', 'Error exporting Q&A PDF:'],
      ['notify', 'Export Failed', 'The Q&A report could not be saved: Failed to write the report: disk full', 'destructive'],
    ]);
    model.close();
  });
});
