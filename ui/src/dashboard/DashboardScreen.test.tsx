// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { User } from '../auth/auth-client';
import { Timestamp } from '../documents/document-client';
import { ShellContext, type ShellContextValue } from '../app/shell-services';
import { DashboardScreen } from './DashboardScreen';
import type { DashboardServices } from './dashboard-model';
import { FakeSessionRecords } from '../sessions/fake-session-records';

afterEach(cleanup);

const NOW = Date.UTC(2025, 2, 4, 10);
const user = { uid: 'owner', email: 'ada@example.test', displayName: 'Ada King Lovelace' } as User;

const FRONTEND = { id: 'AbCdEfGhIjKl', userId: 'owner', status: 'waiting', name: 'Frontend', createdAt: Timestamp.fromMillis(NOW - 30 * 60_000) };

function openDashboard(
  listed: ConstructorParameters<typeof FakeSessionRecords>[0] = [
    FRONTEND,
    { id: 'ZzExpired001', userId: 'owner', status: 'expired', manuallyExpired: true, suspiciousProcessHistory: [{}, {}] },
  ],
) {
  const records = new FakeSessionRecords(listed);
  const services: Partial<DashboardServices> = {
    records,
    notify: vi.fn(),
    showMessageBox: vi.fn(),
    console: { log: vi.fn(), error: vi.fn() },
    clock: { now: () => NOW },
  };
  const shell = { db: null, auth: null, notify: vi.fn(), showMessageBox: vi.fn(), navigate: vi.fn() } as unknown as ShellContextValue;
  const navigate = vi.fn();
  render(
    <ShellContext.Provider value={shell}>
      <DashboardScreen user={user} navigate={navigate} onSignOut={vi.fn()} services={services} />
    </ShellContext.Provider>,
  );
  return { navigate };
}

describe('the dashboard', () => {
  it('shows the running session the first ten records leave out above them', async () => {
    const expired = Array.from({ length: 10 }, (_, index) => ({ id: `A${index}`, userId: 'owner', status: 'expired', name: `Old ${index}` }));
    openDashboard([...expired, { ...FRONTEND, id: 'Zrunning' }]);
    expect(await screen.findByText('10 sessions')).toBeTruthy();
    const running = screen.getByRole('heading', { name: 'Running Sessions' }).closest('section')!;
    expect(within(running).getByRole('article', { name: 'Frontend' })).toBeTruthy();
    expect(within(screen.getByRole('heading', { name: 'Recent Sessions' }).closest('section')!).queryByRole('article', { name: 'Frontend' })).toBeNull();
  });

  it('lists the sessions with their texts, and switches to the join view once none runs', async () => {
    const { navigate } = openDashboard();
    expect(screen.getByTestId('signed-in-user').textContent).toBe('Ada King Lovelace');
    expect(screen.getByText('AK')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Sign Out' })).toBeTruthy();
    expect(screen.getByText('Manage your monitoring sessions')).toBeTruthy();

    expect(await screen.findByText('2 sessions')).toBeTruthy();
    const cardOf = (name: string) => screen.getByRole('article', { name });
    const running = cardOf('Frontend');
    expect(within(running).getByText('Active')).toBeTruthy();
    expect(within(running).getByText('30 minutes ago')).toBeTruthy();
    expect(within(running).getByText('Time remaining: 00:30:00')).toBeTruthy();
    const ended = cardOf('Unnamed Session');
    expect(within(ended).getByText('Manually expired')).toBeTruthy();
    expect(within(ended).getByText('2 suspicious')).toBeTruthy();
    expect(within(ended).getByRole('img', { name: 'Suspicious activity' })).toBeTruthy();

    fireEvent.click(within(running).getByRole('button', { name: 'View' }));
    expect(navigate).toHaveBeenCalledWith('/monitor/AbCdEfGhIjKl');

    const join = screen.getByRole('button', { name: 'Join Session' }) as HTMLButtonElement;
    expect(join.disabled).toBe(true);
    expect(join.title).toBe('End or finish the running session first');
    await act(async () => fireEvent.click(within(running).getByRole('button', { name: 'End' })));
    expect(within(cardOf('Frontend')).getByText('Manually expired')).toBeTruthy();
    expect(join.disabled).toBe(false);
    expect(join.title).toBe('');

    fireEvent.click(join);
    expect(screen.getByText('Join an existing monitoring session')).toBeTruthy();
    expect(screen.getByLabelText('Session ID')).toBeTruthy();
    expect(screen.queryByText('Recent Sessions')).toBeNull();
  });
});
