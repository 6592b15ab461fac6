// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Auth } from '../auth/auth';
import { signInWithEmailAndPassword } from '../auth/auth-operations';
import { memoryStore, type KeyValueStore } from '../auth/auth-storage';
import { createFirestore } from '../documents/document-client';
import { API_KEY, AUTH_ORIGIN, FakeAuthServer } from '../auth/fake-auth-server';
import { App } from './App';
import { createNotify } from '../lib/notify';

function shellOver(server: FakeAuthServer, store: KeyValueStore = memoryStore()) {
  const auth = new Auth({ apiKey: API_KEY, authOrigin: AUTH_ORIGIN, fetch: server.fetch, store });
  const messageBoxes: string[] = [];
  const showMessageBox = (text: string) => void messageBoxes.push(text);
  const services = { auth, db: createFirestore({ auth, fetch: server.fetch }), notify: createNotify(showMessageBox), showMessageBox };
  return { auth, services, messageBoxes };
}

function openAt(path: string) {
  window.history.replaceState(null, '', path);
}

// The dashboard is fetched on first use; the test server compiles it on that
// first request, which can outlast findBy's wait on a busy machine.
beforeAll(() => import('../dashboard/DashboardScreen'), 30000);
beforeEach(() => openAt('/'));
afterEach(cleanup);

describe('the shell', () => {
  it('starts a remembered, verified account on the dashboard once the loading screen is done', async () => {
    const server = new FakeAuthServer();
    server.addAccount({ email: 'ada@x.io', emailVerified: true, displayName: 'Ada Lovelace' });
    const store = memoryStore();
    await signInWithEmailAndPassword(shellOver(server, store).auth, 'ada@x.io', 'secret1');

    render(<App services={shellOver(server, store).services} />);
    expect(screen.getByText('Loading...')).toBeTruthy();
    expect(await screen.findByText('Ada Lovelace')).toBeTruthy();
    expect(screen.queryByText('Create Account')).toBeNull();
  });

  it('sends a signed-out visitor of a guarded path to the landing screen in place of that history entry', async () => {
    openAt('/create-session');
    const entries = window.history.length;
    render(<App services={shellOver(new FakeAuthServer()).services} />);
    expect(await screen.findByText('Create Account')).toBeTruthy();
    expect(window.location.pathname).toBe('/');
    expect(window.history.length).toBe(entries);
  });

  it('signs in through the form to the dashboard, and signs out to the landing screen on the same path', async () => {
    const server = new FakeAuthServer();
    server.addAccount({ email: 'ada@x.io', emailVerified: true });
    openAt('/dashboard');
    render(<App services={shellOver(server).services} />);

    fireEvent.click(await screen.findByRole('button', { name: 'Sign In' }));
    fireEvent.change(screen.getByPlaceholderText('Enter your email'), { target: { value: 'ada@x.io' } });
    fireEvent.change(screen.getByPlaceholderText('Enter your password'), { target: { value: 'secret1' } });
    fireEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(await screen.findByText('ada')).toBeTruthy();

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Sign Out' })));
    expect(screen.getByText('Create Account')).toBeTruthy();
    expect(window.location.pathname).toBe('/dashboard');
  });
});
