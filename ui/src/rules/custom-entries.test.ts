import { describe, expect, it } from 'vitest';
import { addCustomEntry, mergeCustomEntries, removeCustomEntry } from './custom-entries';

describe('adding a typed custom entry', () => {
  const entries = ['discord'];
  it.each([
    ['  Slack App ', ['discord', 'slack app'], 'slack app'],
    ['   ', entries, null],
    ['', entries, null],
    [' DISCORD', entries, null],
  ])('%j gives %j', (typed, after, added) => {
    expect(addCustomEntry(entries, typed)).toEqual({ entries: after, added });
  });

  it('hands back the same list when nothing was added, so the screen changes nothing', () => {
    expect(addCustomEntry(entries, 'Discord').entries).toBe(entries);
  });

  it('can add an entry again after it was removed', () => {
    expect(addCustomEntry(removeCustomEntry(entries, 'discord'), 'discord')).toEqual({ entries: ['discord'], added: 'discord' });
  });
});

describe('merging the session record’s entries into the viewer’s own', () => {
  it.each([
    [['slack'], ['discord', 'slack', 'obs'], ['slack', 'discord', 'obs']],
    [['slack', 'zoom'], [], ['slack', 'zoom']],
    [[], ['discord', 'discord'], ['discord']],
  ])('%j with %j gives %j', (own, recordEntries, merged) => {
    expect(mergeCustomEntries(own, recordEntries)).toEqual(merged);
  });

  it('keeps the viewer’s list itself when the record brings nothing new', () => {
    const own = ['slack', 'discord'];
    expect(mergeCustomEntries(own, ['discord'])).toBe(own);
  });
});
