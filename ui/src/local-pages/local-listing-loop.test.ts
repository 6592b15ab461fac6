import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeServices, processes, settle } from './fake-services';
import { listingPhase, LISTING_FAILED_TEXT, LocalListingLoop, type ListingState } from './local-listing-loop';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function openLoop() {
  const services = fakeServices();
  const loop = new LocalListingLoop(services);
  loop.open();
  return { loop, services, listCalls: () => services.callsTo('list_processes') };
}

const first = processes('/sbin/launchd', '/usr/libexec/logd');
const second = processes('/sbin/launchd');

describe('the local listing loop', () => {
  it('writes its console lines word for word', async () => {
    const { loop, services, listCalls } = openLoop();
    listCalls()[0].resolve(first);
    await settle();
    await vi.advanceTimersByTimeAsync(3000);
    listCalls()[1].reject('ps exited with status 1');
    await settle();
    loop.refresh();
    loop.close();

    expect(services.lines).toEqual([
      ['log', '🚀 LocalMonitor mounted, starting process monitoring...'],
      ['log', '🔍 Fetching local system processes...'],
      ['log', '✅ Retrieved 2 processes from system'],
      ['log', '⏰ Auto-refresh triggered'],
      ['log', '🔍 Fetching local system processes...'],
      ['error', '🔥 Error fetching local processes:', 'ps exited with status 1'],
      ['log', '🔄 Manual refresh triggered'],
      ['log', '🔍 Fetching local system processes...'],
      ['log', '🛑 LocalMonitor unmounted, stopping auto-refresh'],
    ]);
  });

  it('lists at once and then every 3000 ms, without waiting for slow answers, until closed', async () => {
    const { loop, listCalls } = openLoop();
    expect(listCalls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2999);
    expect(listCalls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(6001);
    expect(listCalls()).toHaveLength(4);

    loop.close();
    await vi.advanceTimersByTimeAsync(30000);
    expect(listCalls()).toHaveLength(4);
  });

  it('drops answers that arrive after the page closed', async () => {
    const { loop, services, listCalls } = openLoop();
    loop.close();
    listCalls()[0].resolve(first);
    await settle();
    expect(loop.getState()).toMatchObject({ processes: [], loading: true });
    expect(services.lines.some(([, text]) => String(text).startsWith('✅'))).toBe(false);
  });

  it('lets the attempt that finishes last decide the list', async () => {
    const { loop, listCalls } = openLoop();
    await vi.advanceTimersByTimeAsync(3000);
    listCalls()[1].resolve(second);
    await settle();
    listCalls()[0].resolve(first);
    await settle();
    expect(loop.getState().processes).toEqual(first);
  });

  it('keeps the list through a failure and drops the warning once a later attempt succeeds', async () => {
    const { loop, listCalls } = openLoop();
    listCalls()[0].resolve(first);
    await settle();
    await vi.advanceTimersByTimeAsync(3000);
    listCalls()[1].reject('ps exited with status 1');
    await settle();
    expect(loop.getState()).toMatchObject({ processes: first, error: LISTING_FAILED_TEXT, loading: false });

    await vi.advanceTimersByTimeAsync(3000);
    listCalls()[2].resolve(second);
    await settle();
    expect(loop.getState()).toMatchObject({ processes: second, error: '' });
  });

  it('shows a manual refresh as running until an attempt ends', async () => {
    const { loop, listCalls } = openLoop();
    listCalls()[0].resolve(first);
    await settle();
    loop.refresh();
    expect(loop.getState().refreshing).toBe(true);
    listCalls()[1].reject('ps exited with status 1');
    await settle();
    expect(loop.getState().refreshing).toBe(false);
  });
});

describe('what a local page shows for its listing', () => {
  const state = (change: Partial<ListingState>): ListingState => ({ processes: [], error: '', loading: false, refreshing: false, ...change });
  it.each([
    ['before the first attempt ends', state({ loading: true }), 'loading'],
    ['after a failure with nothing listed', state({ error: LISTING_FAILED_TEXT }), 'failed'],
    ['after a failure with a list on screen', state({ error: LISTING_FAILED_TEXT, processes: first }), 'listed'],
    ['after an empty list', state({}), 'listed'],
  ])('%s', (_, listing, phase) => {
    expect(listingPhase(listing)).toBe(phase);
  });
});
