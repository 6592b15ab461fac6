import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CANDIDATE, OWNER, recordsWith, screenModel, sessionRecord, settle, T0 } from './fake-session-monitor';

beforeEach(() => vi.useFakeTimers({ now: T0 }));
afterEach(() => vi.useRealTimers());

describe('the link dialog opening by itself', () => {
  it.each([
    ['the interviewer of a live session', OWNER, {}, true],
    ['the candidate of a live session', CANDIDATE, {}, true],
    ['a waiting session', OWNER, { status: 'waiting' }, false],
    ['a session with a link', CANDIDATE, { embeddedUrl: 'https://pad.example/' }, false],
  ])('for %s: %s', async (_, viewer, fields, opens) => {
    const { model } = screenModel(viewer, recordsWith(sessionRecord(fields)));
    model.open();
    await settle();
    expect(model.getState().linkDialogOpen).toBe(opens);
    model.close();
  });

  it('happens once per visit, when the session goes live, and not again after "Skip for Now"', async () => {
    const records = recordsWith(sessionRecord({ status: 'waiting' }));
    const { model } = screenModel(OWNER, records);
    model.open();
    await settle();
    expect(model.getState().linkDialogOpen).toBe(false);

    records.put('S', sessionRecord({ status: 'active' }));
    await settle();
    expect(model.getState().linkDialogOpen).toBe(true);
    model.closeLinkDialog();
    records.put('S', sessionRecord({ status: 'active', name: 'Renamed' }));
    await settle();
    expect(model.getState().linkDialogOpen).toBe(false);
    model.close();
  });
});

describe('saving a link', () => {
  it.each([
    ['pad.example/room', 'https://pad.example/room'],
    ['HTTPS://Pad.example', 'HTTPS://Pad.example'],
    ['Http://pad.example', 'Http://pad.example'],
    ['  http://pad.example  ', 'http://pad.example'],
  ])('stores %j as %j, shows it at once and on the other copy with the next record', async (typed, stored) => {
    const records = recordsWith(sessionRecord());
    const owner = screenModel(OWNER, records);
    const candidate = screenModel(CANDIDATE, records);
    owner.model.open();
    candidate.model.open();
    await settle();

    owner.model.setLinkInput(typed);
    await owner.model.saveLink();
    expect(owner.model.engine.getState().embeddedUrl).toBe(stored);
    expect(owner.model.getState()).toMatchObject({ linkDialogOpen: false, linkInput: '' });
    expect(owner.notes).toContainEqual(['Link Added', 'The embedded link has been saved to the session.']);
    expect(records.record('S')).toMatchObject({ embeddedUrl: stored, lastUpdate: { seconds: T0 / 1000 } });

    await settle();
    expect(candidate.model.engine.getState().embeddedUrl).toBe(stored);
    owner.model.close();
    candidate.model.close();
  });

  it('writes nothing for blank input or no web address, and keeps the dialog and its text when the write fails', async () => {
    const records = recordsWith(sessionRecord());
    const { model, notes, lines } = screenModel(OWNER, records);
    model.open();
    await settle();
    const written = records.writes.length;

    for (const typed of ['   ', 'pad example', 'https://pad .example/room', 'https://']) {
      model.setLinkInput(typed);
      await model.saveLink();
      expect(records.writes).toHaveLength(written);
      expect(model.getState()).toMatchObject({ linkDialogOpen: true, linkInput: typed });
    }

    model.setLinkInput('pad.example');
    records.failures.set('update', new Error('offline'));
    await model.saveLink();
    expect(lines).toContainEqual(['error', 'Error saving embedded URL:', new Error('offline')]);
    expect(notes).toContainEqual(['Error', 'Failed to save the embedded link. Please try again.', 'destructive']);
    expect(model.getState()).toMatchObject({ linkDialogOpen: true, linkInput: 'pad.example' });
    expect(model.engine.getState().embeddedUrl).toBeNull();
    model.close();
  });
});
