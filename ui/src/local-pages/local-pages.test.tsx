// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ComponentType } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeServices, processes, settle, type FakeServices } from './fake-services';
import type { LocalPageProps } from './page-services';
import { SystemAnalyticsPage } from './SystemAnalyticsPage';
import { SystemMonitorPage } from './SystemMonitorPage';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const machine = processes('/Applications/Safari.app/Contents/MacOS/Safari', '/sbin/launchd');

function show(Page: ComponentType<LocalPageProps>, embedded = false, services: FakeServices = fakeServices()) {
  const view = render(<Page user={{ uid: 'u1' }} navigate={vi.fn()} embedded={embedded} services={services} />);
  const answerListing = async (answer: (call: FakeServices['calls'][number]) => void) => {
    answer(services.callsTo('list_processes').at(-1)!);
    await act(settle);
  };
  return { ...view, services, answerListing };
}

const buttonTexts = () => screen.queryAllByRole('button').map((button) => button.textContent);

describe('the local pages, stand-alone and embedded', () => {
  it.each([
    ['System Monitor', false, SystemMonitorPage, ['Refresh', 'Custom Apps', 'Dashboard'], ['Refresh', 'Back to Dashboard']],
    ['System Monitor', true, SystemMonitorPage, [], ['Refresh']],
    ['System Analytics', false, SystemAnalyticsPage, ['Refresh', 'Settings', 'Run AI Scan', 'Back'], ['Refresh', 'Settings', 'Back']],
    ['System Analytics', true, SystemAnalyticsPage, ['Refresh', 'Settings', 'Run AI Scan'], ['Refresh', 'Settings']],
  ])('%s (embedded: %s) offers these buttons with a list and on its error card', async (_, embedded, Page, listed, failed) => {
    const withList = show(Page, embedded);
    await withList.answerListing((call) => call.resolve(machine));
    expect(buttonTexts()).toEqual(listed);
    withList.unmount();

    const withError = show(Page, embedded);
    await withError.answerListing((call) => call.reject('ps exited with status 1'));
    expect(screen.getByText('System Monitor Error')).toBeTruthy();
    expect(buttonTexts()).toEqual(failed);
    expect(screen.queryByText('Troubleshooting:') !== null).toBe(!(Page === SystemMonitorPage && embedded));
  });

  it('stops listing when the page goes away', async () => {
    const { unmount, services } = show(SystemMonitorPage);
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(9000));
    expect(services.callsTo('list_processes')).toHaveLength(1);
  });

  it('forgets custom entries when the page opens again, and keeps each page’s entries apart', async () => {
    const openMonitorPanel = async () => {
      const monitor = show(SystemMonitorPage);
      await monitor.answerListing((call) => call.resolve(machine));
      fireEvent.click(screen.getByText('Custom Apps'));
      return monitor;
    };
    const monitor = await openMonitorPanel();
    fireEvent.change(screen.getByPlaceholderText('Enter app name to flag as suspicious'), { target: { value: 'Discord' } });
    fireEvent.click(screen.getByText('Add'));
    expect(screen.getByText('Current Custom Apps:')).toBeTruthy();

    const analytics = show(SystemAnalyticsPage);
    await analytics.answerListing((call) => call.resolve(machine));
    fireEvent.click(screen.getByText('Settings'));
    expect(screen.getByText('Custom Suspicious Apps')).toBeTruthy();
    expect(screen.queryByText('Flagged Apps')).toBeNull();

    analytics.unmount();
    monitor.unmount();
    await openMonitorPanel();
    expect(screen.getByText('Manage Custom Suspicious Apps')).toBeTruthy();
    expect(screen.queryByText('Current Custom Apps:')).toBeNull();
  });

  it('covers the page while the AI scan runs and then shows its recommendations on one line', async () => {
    const { services, answerListing } = show(SystemAnalyticsPage, true);
    await answerListing((call) => call.resolve(machine));
    fireEvent.click(screen.getByText('Run AI Scan'));
    expect(screen.getByText('Analyzing processes...')).toBeTruthy();

    services.callsTo('analyze_processes_with_ai')[0].resolve(['Close Cluely', 'Quit Discord', 'Review Safari']);
    await act(settle);
    expect(screen.queryByText('Analyzing processes...')).toBeNull();
    expect(screen.getByText('AI Recommendation:').parentElement!.textContent).toBe('AI Recommendation: Close Cluely, Quit Discord, Review Safari');
  });
});
