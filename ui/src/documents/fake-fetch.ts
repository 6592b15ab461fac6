// A stand-in for the network in this folder's tests: it records each request
// and lets the test answer it, including with a live event stream.
import { Firestore, type AuthTokenProvider, type FetchFunction } from './firestore';

export interface RecordedRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: unknown;
  signal: AbortSignal | undefined;
}

export type Responder = (request: RecordedRequest) => Response | Promise<Response>;

export const ROOT_URL = 'https://cloud.test/v1/projects/p/databases/(default)/documents';
export const ROOT_NAME = 'projects/p/databases/(default)/documents';

export function jsonResponse(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export function errorResponse(status: number, statusWord: string, message: string): Response {
  return jsonResponse({ error: { code: status, message, status: statusWord } }, status);
}

export function fakeDatabase(respond: Responder, auth?: AuthTokenProvider): { db: Firestore; requests: RecordedRequest[] } {
  const requests: RecordedRequest[] = [];
  const fetch: FetchFunction = async (url, init) => {
    const request: RecordedRequest = {
      method: init.method ?? 'GET',
      url,
      headers: { ...(init.headers as Record<string, string>) },
      body: typeof init.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined,
      signal: init.signal ?? undefined,
    };
    requests.push(request);
    return respond(request);
  };
  return { db: new Firestore({ firestoreOrigin: 'https://cloud.test/', projectId: 'p', fetch, auth }), requests };
}

/** The server's side of one event stream: write text, end it, or cut it off. */
export class FakeEventStream {
  readonly response: Response;
  private controller!: ReadableStreamDefaultController<Uint8Array>;
  private open = true;

  constructor(signal: AbortSignal | undefined) {
    const body = new ReadableStream<Uint8Array>({ start: (c) => void (this.controller = c) });
    this.response = new Response(body, { status: 200, headers: { 'Content-Type': 'text/event-stream' } });
    // As a real fetch does: aborting the request errors its body.
    signal?.addEventListener('abort', () => this.cut());
  }

  get aborted(): boolean {
    return !this.open;
  }

  write(text: string | Uint8Array): void {
    if (this.open) this.controller.enqueue(typeof text === 'string' ? new TextEncoder().encode(text) : text);
  }

  snapshot(documents: unknown[]): void {
    this.write(`event: snapshot\ndata: ${JSON.stringify({ documents, readTime: '2025-03-04T10:00:00Z' })}\n\n`);
  }

  end(): void {
    if (this.open) this.controller.close();
    this.open = false;
  }

  cut(): void {
    if (this.open) this.controller.error(new TypeError('network error'));
    this.open = false;
  }
}
