import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SCAN_FAILED_ALERT } from './ai-scan';
import { fakeServices, processes, settle } from './fake-services';
import { SystemAnalyticsModel } from './system-analytics-model';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const machine = processes('/Applications/Safari.app/Contents/MacOS/Safari', '/sbin/launchd', '/usr/libexec/logd');

// `watchAlert` sees each alert as it is raised, while the page is still as the user sees it.
function analyticsPage(watchAlert?: (model: SystemAnalyticsModel) => void) {
  const services = fakeServices();
  const model: SystemAnalyticsModel = new SystemAnalyticsModel({
    ...services,
    alert: (message) => {
      watchAlert?.(model);
      services.alert(message);
    },
    navigate: vi.fn(),
  });
  const scanCalls = () => services.callsTo('analyze_processes_with_ai');
  return { model, services, scanCalls };
}

async function listedAnalyticsPage(watchAlert?: (model: SystemAnalyticsModel) => void) {
  const page = analyticsPage(watchAlert);
  page.model.open();
  page.services.callsTo('list_processes')[0].resolve(machine);
  await settle();
  return page;
}

describe('the AI scan', () => {
  it('sends every listed process, whatever the search shows', async () => {
    const { model, scanCalls } = await listedAnalyticsPage();
    model.page.setSearch('safari');
    model.runScan();
    expect(scanCalls()).toHaveLength(1);
    expect(scanCalls()[0].args).toEqual({ processes: machine });
    expect(model.scan.getState().scanning).toBe(true);
  });

  it('does nothing while a scan runs', async () => {
    const { model, scanCalls } = await listedAnalyticsPage();
    model.runScan();
    model.runScan();
    expect(scanCalls()).toHaveLength(1);
  });

  it.each([
    ['before the first list arrived', async (model: SystemAnalyticsModel) => model.open()],
    ['before the page opened for a signed-in user', async () => {}],
  ])('does nothing %s', async (_, prepare) => {
    const { model, scanCalls } = analyticsPage();
    await prepare(model);
    model.runScan();
    expect(scanCalls()).toHaveLength(0);
    expect(model.scan.getState().scanning).toBe(false);
  });

  it.each([
    ['three items', ['Close Cluely', 'Quit Discord', 'Review Safari'], ['Close Cluely', 'Quit Discord', 'Review Safari']],
    ['an answer without any usable line', [], []],
  ])('shows %s as the recommendations, replacing the earlier ones', async (_, answer, shown) => {
    const { model, scanCalls } = await listedAnalyticsPage();
    model.runScan();
    scanCalls()[0].resolve(['Earlier advice']);
    await settle();
    model.runScan();
    scanCalls()[1].resolve(answer);
    await settle();
    expect(model.scan.getState()).toEqual({ recommendations: shown, scanning: false });
  });

  it.each([['unknown command analyze_processes_with_ai'], ['❌ Malformed Gemini response'], ['❌ Cloud function error: timed out']])(
    'answers the failure %j with the one alert over the overlay, keeping the earlier recommendations',
    async (error) => {
      const overlayUnderAlert: boolean[] = [];
      const { model, services, scanCalls } = await listedAnalyticsPage((model) => {
        overlayUnderAlert.push(model.scan.getState().scanning);
      });
      model.runScan();
      scanCalls()[0].resolve(['Earlier advice']);
      await settle();
      model.runScan();
      scanCalls()[1].reject(error);
      await settle();

      expect(services.alerts).toEqual([SCAN_FAILED_ALERT]);
      expect(overlayUnderAlert).toEqual([true]);
      expect(services.lines).toContainEqual(['error', '🔥 AI scan error:', error]);
      expect(model.scan.getState()).toEqual({ recommendations: ['Earlier advice'], scanning: false });
    },
  );

  it('drops the answer of a scan still running when the page closes', async () => {
    const { model, services, scanCalls } = await listedAnalyticsPage();
    model.runScan();
    model.close();
    scanCalls()[0].reject('❌ Cloud function error: connection reset');
    await settle();
    expect(services.alerts).toEqual([]);
    expect(model.scan.getState().scanning).toBe(false);
  });
});
