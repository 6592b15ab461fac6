// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke } from './invoke';

afterEach(() => {
  delete window.__tavrelBridge;
  delete window.webkit;
  vi.unstubAllGlobals();
});

function desktopAnswering(answer: unknown) {
  const postMessage = vi.fn(async (_message: unknown) => JSON.stringify(answer));
  window.__tavrelBridge = { token: 't0k', transport: 'webkit' };
  window.webkit = { messageHandlers: { tavrel: { postMessage } } };
  return postMessage;
}

describe('invoke', () => {
  it('resolves with the value and sends the token, command and arguments', async () => {
    const post = desktopAnswering({ ok: true, value: [{ pid: '1', name: '/sbin/launchd' }] });
    await expect(invoke('list_processes')).resolves.toEqual([{ pid: '1', name: '/sbin/launchd' }]);
    expect(JSON.parse(post.mock.calls[0][0] as string)).toEqual({ token: 't0k', command: 'list_processes', args: {} });
  });

  it('rejects with the error text itself, not an Error object', async () => {
    desktopAnswering({ ok: false, error: 'Failed to run ps' });
    const rejection = await invoke('list_processes').catch((e: unknown) => e);
    expect(rejection).toBe('Failed to run ps');
  });

  it('posts to the dev bridge under the development host', async () => {
    window.__tavrelBridge = { token: 'dev', transport: 'http' };
    const fetch = vi.fn(async () => new Response(JSON.stringify({ ok: false, error: 'unknown command nope' })));
    vi.stubGlobal('fetch', fetch);
    await expect(invoke('nope', { a: 1 })).rejects.toBe('unknown command nope');
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('/__bridge');
    expect(JSON.parse(init.body as string)).toEqual({ token: 'dev', command: 'nope', args: { a: 1 } });
  });

  it('rejects with a text when no host serves the page', async () => {
    await expect(invoke('list_processes')).rejects.toBe('The native bridge is not available');
    window.__tavrelBridge = { token: 'dev', transport: 'http' };
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))),
    );
    await expect(invoke('list_processes')).rejects.toBe('The native bridge failed: TypeError: Failed to fetch');
  });
});
