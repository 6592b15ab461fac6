// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { User } from '../auth/auth-client';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import type { SessionServices } from '../sessions/session-services';
import { ShellContext, type ShellContextValue } from '../app/shell-services';
import { CreateVideoSessionScreen } from './CreateVideoSessionScreen';
import { VideoSessionWaitingRoom } from './VideoSessionVariants';

afterEach(cleanup);

const user = { uid: 'owner', email: 'olga@example.test', displayName: 'Olga' } as User;

function inShell(children: ReactNode) {
  const shell = { db: null, auth: null, notify: vi.fn(), showMessageBox: vi.fn(), navigate: vi.fn() } as unknown as ShellContextValue;
  return render(<ShellContext.Provider value={shell}>{children}</ShellContext.Provider>);
}

const services = (): Partial<SessionServices> => ({
  records: new FakeSessionRecords(),
  invoke: vi.fn(async () => 'ok') as never,
  console: { error: vi.fn(), warn: vi.fn() },
});

describe('the create video session screen', () => {
  it('adds chips with Enter and Add, removes one with its ×, and enables creating once a candidate is listed', () => {
    inShell(<CreateVideoSessionScreen user={user} navigate={vi.fn()} services={services()} callFunction={vi.fn()} />);
    const create = screen.getByRole('button', { name: 'Create Video Session' }) as HTMLButtonElement;
    const add = screen.getByRole('button', { name: 'Add' }) as HTMLButtonElement;
    const email = screen.getByLabelText('Candidate Emails *') as HTMLInputElement;
    expect([create.disabled, add.disabled]).toEqual([true, true]);

    fireEvent.change(email, { target: { value: ' Ann@Example.test' } });
    fireEvent.keyDown(email, { key: 'Enter' });
    fireEvent.change(email, { target: { value: 'bob@example.test' } });
    fireEvent.click(add);
    fireEvent.change(email, { target: { value: 'BOB@example.test' } });
    fireEvent.click(add);
    expect(email.value).toBe('BOB@example.test');
    expect(screen.getAllByRole('listitem').map((chip) => chip.textContent)).toEqual(['ann@example.test×', 'bob@example.test×']);
    expect(create.disabled).toBe(false);

    fireEvent.click(screen.getByRole('button', { name: 'Remove ann@example.test' }));
    expect(screen.getAllByRole('listitem').map((chip) => chip.textContent)).toEqual(['bob@example.test×']);
  });
});

describe('the video waiting room', () => {
  it('without a session id shows its loading line and listens to nothing', () => {
    const records = new FakeSessionRecords();
    const listen = vi.spyOn(records, 'listen');
    inShell(<VideoSessionWaitingRoom user={user} params={{}} navigate={vi.fn()} services={{ ...services(), records }} />);
    expect(screen.getByText('Loading session...')).toBeTruthy();
    expect(listen).not.toHaveBeenCalled();
  });
});
