import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeServices, settle } from './fake-services';
import { LocalPageModel } from './local-page-model';
import type { TileCounts } from './local-process-view';
import type { ProcessInfo } from '../rules/process';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const machine: ProcessInfo[] = [
  { pid: '4102', name: '/Applications/Safari.app/Contents/MacOS/Safari' },
  { pid: '4107', name: '/Applications/Safari.app/Contents/MacOS/Safari --helper' },
  { pid: '12', name: '/Applications/Cluely.app/Contents/MacOS/Cluely' },
  { pid: '41', name: '/sbin/launchd' },
  { pid: '77', name: '/Applications/Discord.app/Contents/MacOS/Discord' },
  { pid: '78', name: '/usr/bin/vim notes-about-cluely.txt' },
];

async function listedPage() {
  const services = fakeServices();
  const page = new LocalPageModel(services);
  page.open();
  services.callsTo('list_processes')[0].resolve(machine);
  await settle();
  return page;
}

const tiles = (totalProcesses: number, runningApps: number, systemProcesses: number, suspiciousProcesses: number): TileCounts => ({
  totalProcesses,
  runningApps,
  systemProcesses,
  suspiciousProcesses,
});

describe('the tiles of a local page', () => {
  it.each([
    ['no search', '', tiles(6, 2, 2, 1), 6],
    ['a search by pid or name', '41', tiles(6, 1, 1, 0), 3],
    ['a search in capitals', 'SAFARI', tiles(6, 1, 0, 0), 2],
    ['a search that matches nothing', 'no-such-process', tiles(6, 0, 0, 0), 0],
  ])('follow %s, all but "Total Processes"', async (_, search, expected, shown) => {
    const page = await listedPage();
    page.setSearch(search);
    expect(page.getState().view.tiles).toEqual(expected);
    expect(page.getState().view.shownCount).toBe(shown);
  });

  it('group two processes of one bundle into one row showing the first pid', async () => {
    const page = await listedPage();
    expect(page.getState().view.applicationGroups[0]).toMatchObject({ cleanName: 'Safari', pid: '4102', processCount: 2 });
  });
});

describe('custom entries of a local page', () => {
  it('flag matching processes at once, stored trimmed and in lower case, and stop when removed', async () => {
    const page = await listedPage();
    page.setCustomInput('  Discord ');
    page.addTypedCustomEntry();
    expect(page.getState().panel).toMatchObject({ entries: ['discord'], input: '' });
    expect(page.getState().view.suspiciousGroups.map((group) => group.cleanName)).toEqual(['Cluely', 'Discord']);
    expect(page.getState().view.tiles).toMatchObject({ runningApps: 1, suspiciousProcesses: 2 });

    page.removeCustomEntry('discord');
    expect(page.getState().view.tiles).toMatchObject({ runningApps: 2, suspiciousProcesses: 1 });
  });

  it.each([
    ['an entry already listed', 'DISCORD'],
    ['blank text', '   '],
  ])('leave %s in the input and change nothing', async (_, typed) => {
    const page = await listedPage();
    page.setCustomInput('discord');
    page.addTypedCustomEntry();
    page.setCustomInput(typed);
    page.addTypedCustomEntry();
    expect(page.getState().panel).toMatchObject({ entries: ['discord'], input: typed });
  });

  it('label a process flagged only by an entry, but mentioning cluely, "Cluely"', async () => {
    const page = await listedPage();
    page.setCustomInput('vim');
    page.addTypedCustomEntry();
    expect(page.getState().view.suspiciousGroups).toEqual([expect.objectContaining({ cleanName: 'Cluely', pid: '12', processCount: 2 })]);
  });
});
