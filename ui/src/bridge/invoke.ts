// The one way screens call native commands. The host hands the page a
// per-run token and tells it how to reach the dispatcher: the desktop
// window's script message handler, or the development host over HTTP.

export type Invoke = <T = unknown>(command: string, args?: Record<string, unknown>) => Promise<T>;

interface BridgeHandle {
  token: string;
  transport: 'webkit' | 'http';
}

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

declare global {
  interface Window {
    __tavrelBridge?: BridgeHandle;
    webkit?: { messageHandlers?: Record<string, { postMessage(message: unknown): Promise<unknown> }> };
  }
}

const BRIDGE_PATH = '/__bridge';

async function send(handle: BridgeHandle, body: string): Promise<Answer> {
  if (handle.transport === 'webkit') {
    const handler = window.webkit?.messageHandlers?.tavrel;
    if (!handler) throw 'The native bridge is not available';
    return JSON.parse(String(await handler.postMessage(body))) as Answer;
  }
  const response = await fetch(BRIDGE_PATH, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body,
  });
  return (await response.json()) as Answer;
}

/**
 * Resolves with the command's value, or rejects with its error text itself
 * (a string, not an Error), as every screen expects.
 */
export const invoke: Invoke = async <T>(command: string, args: Record<string, unknown> = {}) => {
  const handle = window.__tavrelBridge;
  if (!handle) throw 'The native bridge is not available';
  let answer: Answer;
  try {
    answer = await send(handle, JSON.stringify({ token: handle.token, command, args }));
  } catch (failure) {
    throw typeof failure === 'string' ? failure : `The native bridge failed: ${String(failure)}`;
  }
  if (!answer.ok) throw answer.error;
  return answer.value as T;
};
