import type { Firestore } from './firestore';
import { errorFromBody, errorFromResponse, FirestoreError } from './firestore-error';
import { send } from './rest-request';
import type { ListenRequest, ListenSnapshot } from './rest-types';
import { SseParser, type SseEvent } from './sse-parser';

export interface ListenCallbacks {
  next(snapshot: ListenSnapshot): void;
  /** Called at most once; nothing follows it. */
  error(error: FirestoreError): void;
  /**
   * Whether the stream is open, told on every change: false while it tries
   * to connect again, true once the server answers again.
   */
  connection?(connected: boolean): void;
}

const FIRST_DELAY_MS = 250;
const MAX_DELAY_MS = 5000;
// The server writes a comment every 15 s; three missed ones mean the
// connection died without telling us (a laptop that slept, a changed
// network), and only a new connection will bring the updates again.
const SILENCE_LIMIT_MS = 45_000;

/**
 * Keeps one live query or document open until stopped. Every stream begins
 * with the full current state, so after any reconnect the listener is
 * whole again without replaying what it missed.
 */
class ListenStream {
  private stopped = false;
  private delay = FIRST_DELAY_MS;
  private controller: AbortController | undefined;
  private retryTimer: ReturnType<typeof setTimeout> | undefined;
  private silenceTimer: ReturnType<typeof setTimeout> | undefined;
  private connected: boolean | undefined;

  constructor(
    private readonly db: Firestore,
    private readonly request: ListenRequest,
    private readonly callbacks: ListenCallbacks,
  ) {}

  stop(): void {
    this.stopped = true;
    clearTimeout(this.retryTimer);
    clearTimeout(this.silenceTimer);
    this.controller?.abort();
  }

  async connect(): Promise<void> {
    const controller = new AbortController();
    this.controller = controller;
    this.watchSilence(controller);
    try {
      const response = await send(this.db, 'POST', `${this.db.rootUrl}:listen`, this.request, controller.signal, 'text/event-stream');
      if (this.stopped) return;
      if (response.ok) this.tellConnection(true);
      if (!response.ok) {
        const error = await errorFromResponse(response);
        // A refusal will be refused again; a server-side failure may pass.
        if (response.status < 500) return this.fail(error);
      } else if (response.body) {
        await this.read(response.body, controller);
      }
    } catch {
      // Unreachable, cut off or silent too long: all mean connect again.
    } finally {
      clearTimeout(this.silenceTimer);
    }
    if (this.stopped) return;
    this.tellConnection(false);
    this.retryTimer = setTimeout(() => void this.connect(), this.delay);
    this.delay = Math.min(this.delay * 2, MAX_DELAY_MS);
  }

  private tellConnection(connected: boolean): void {
    if (this.connected === connected) return;
    this.connected = connected;
    this.callbacks.connection?.(connected);
  }

  private watchSilence(controller: AbortController): void {
    clearTimeout(this.silenceTimer);
    this.silenceTimer = setTimeout(() => controller.abort(), SILENCE_LIMIT_MS);
  }

  private async read(body: ReadableStream<Uint8Array>, controller: AbortController): Promise<void> {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    const parser = new SseParser();
    for (;;) {
      const { done, value } = await reader.read();
      if (done || this.stopped) return;
      this.watchSilence(controller);
      for (const event of parser.push(decoder.decode(value, { stream: true }))) {
        this.handle(event);
        if (this.stopped) return;
      }
    }
  }

  private handle(event: SseEvent): void {
    if (event.type === 'error') return this.fail(errorFromEvent(event.data));
    if (event.type !== 'snapshot') return;
    let snapshot: ListenSnapshot;
    try {
      snapshot = JSON.parse(event.data) as ListenSnapshot;
      if (!Array.isArray(snapshot.documents)) throw new TypeError('no documents list');
    } catch (problem) {
      // Our own server sent something unreadable; reconnecting would only
      // fetch the same, so the screen hears about it instead.
      return this.fail(new FirestoreError('internal', `Malformed snapshot event: ${String(problem)}`));
    }
    this.delay = FIRST_DELAY_MS;
    try {
      this.callbacks.next(snapshot);
    } catch (problem) {
      // A screen's failure must not pass for a broken connection.
      console.error('A snapshot listener failed:', problem);
    }
  }

  private fail(error: FirestoreError): void {
    if (this.stopped) return;
    this.stop();
    this.callbacks.error(error);
  }
}

/** The `event: error` data: the Google error body, or failing that plain text. */
function errorFromEvent(data: string): FirestoreError {
  try {
    if (typeof JSON.parse(data) === 'object') return errorFromBody(403, data);
  } catch {
    // not JSON; the text itself is the reason
  }
  return new FirestoreError('permission-denied', data.trim() || 'Missing or insufficient permissions.');
}

/** Opens the stream at once; the function returned ends it for good. */
export function listen(db: Firestore, request: ListenRequest, callbacks: ListenCallbacks): () => void {
  const stream = new ListenStream(db, request, callbacks);
  void stream.connect();
  return () => stream.stop();
}
