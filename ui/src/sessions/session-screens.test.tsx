// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { User } from '../auth/auth-client';
import { ShellContext, type ShellContextValue } from '../app/shell-services';
import { CreateSessionScreen } from './CreateSessionScreen';
import { FakeSessionRecords } from './fake-session-records';
import { JoinSessionScreen } from './JoinSessionScreen';
import type { SessionServices } from './session-services';
import { SessionWaitingRoom } from './SessionWaitingRoom';
import { CreateVideoSessionScreen } from '../video/CreateVideoSessionScreen';
import { JoinVideoSessionScreen } from '../video/VideoSessionVariants';
import type { SessionScreenProps } from './session-services';

afterEach(cleanup);

const user = { uid: 'owner', email: 'olga@example.test', displayName: 'Olga' } as User;

function inShell(children: ReactNode, notify = vi.fn()) {
  const shell = { db: null, auth: null, notify, showMessageBox: vi.fn(), navigate: vi.fn() } as unknown as ShellContextValue;
  return render(<ShellContext.Provider value={shell}>{children}</ShellContext.Provider>);
}

const services = (given: Partial<SessionServices> = {}): Partial<SessionServices> => ({
  records: new FakeSessionRecords(),
  invoke: vi.fn(async () => 'ok') as never,
  console: { error: vi.fn(), warn: vi.fn() },
  ...given,
});

describe('the create screen', () => {
  it('offers its inputs by their labels, with a drawn password and the button off until an e-mail is typed', () => {
    inShell(<CreateSessionScreen user={user} navigate={vi.fn()} services={services()} />);
    expect(screen.getByText('Create Monitoring Session')).toBeTruthy();
    expect((screen.getByLabelText('Session Password *') as HTMLInputElement).value).toMatch(/^[A-Za-z0-9]{12}$/);
    const create = screen.getByRole('button', { name: 'Create Session' }) as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Candidate Email *'), { target: { value: 'ann@example.test' } });
    expect(create.disabled).toBe(false);
    expect(screen.getByPlaceholderText('e.g., Frontend Developer Interview')).toBe(screen.getByLabelText('Session Name (Optional)'));
  });
});

describe('the join screen', () => {
  it('says what is missing when Enter is pressed in an empty input', () => {
    inShell(<JoinSessionScreen user={user} navigate={vi.fn()} services={services()} embedded />);
    fireEvent.keyDown(screen.getByLabelText('Session ID'), { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('Session ID and password required');
  });
});

describe('the create and join screens on a page of their own', () => {
  it.each<[string, (props: SessionScreenProps) => ReactNode]>([
    ['create', (props) => <CreateSessionScreen {...props} />],
    ['join', (props) => <JoinSessionScreen {...props} />],
    ['create video', (props) => <CreateVideoSessionScreen {...props} callFunction={vi.fn()} />],
    ['join video', (props) => <JoinVideoSessionScreen {...props} />],
  ])('%s leads back to the dashboard, and inside the dashboard has no such button', (_, draw) => {
    const navigate = vi.fn();
    inShell(draw({ user, navigate, services: services() }));
    fireEvent.click(screen.getByRole('button', { name: 'Back to Dashboard' }));
    expect(navigate).toHaveBeenCalledWith('/dashboard');
    cleanup();

    inShell(draw({ user, navigate, services: services(), embedded: true }));
    expect(screen.queryByRole('button', { name: 'Back to Dashboard' })).toBeNull();
  });
});

describe('the waiting room', () => {
  it('shows the share panel while waiting, and the countdown with Cancel once the candidate is in', async () => {
    const records = new FakeSessionRecords([{ id: 'AbCdEfGhIjKl', name: 'Frontend', candidateJoined: false }]);
    inShell(<SessionWaitingRoom user={user} params={{ sessionId: 'AbCdEfGhIjKl' }} navigate={vi.fn()} services={services({ records })} />);
    expect(screen.getByText('Loading session...')).toBeTruthy();

    await act(() => Promise.resolve());
    expect(screen.getByText('Waiting for Candidate')).toBeTruthy();
    expect(screen.getByText('Share with candidate:')).toBeTruthy();
    expect(screen.getByText('• Have them go to the "Join Session" page')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Start Without Candidate' })).toBeTruthy();

    await act(async () => records.put('AbCdEfGhIjKl', { name: 'Frontend', candidateJoined: true }));
    expect(screen.getByText('Candidate Connected')).toBeTruthy();
    expect(screen.getByText('Auto-starting in 5 seconds...')).toBeTruthy();
    expect(screen.getByText('Auto-starting in 5s')).toBeTruthy();
    expect(screen.queryByText('Share with candidate:')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.getByText('Ready to begin monitoring')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Start Monitoring' })).toBeTruthy();
  });
});
