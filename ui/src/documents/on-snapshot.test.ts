import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { errorResponse, fakeDatabase, FakeEventStream, ROOT_NAME, ROOT_URL, type RecordedRequest } from './fake-fetch';
import type { Firestore } from './firestore';
import type { FirestoreError } from './firestore-error';
import { onSnapshot } from './on-snapshot';
import { orderBy, query } from './query';
import { collection, doc } from './references';
import type { DocumentSnapshot, QuerySnapshot } from './snapshots';
import type { DocumentData } from './typed-value';

const SESSION = `${ROOT_NAME}/sessionJoins/abc`;
const session = (status: string) => ({ name: SESSION, fields: { status: { stringValue: status } } });

/** A listening server: each request opens a stream unless `refuse` answers it first. */
function listenServer(refuse: (request: RecordedRequest, index: number) => Response | Promise<Response> | undefined = () => undefined) {
  const streams: FakeEventStream[] = [];
  const openedAt: number[] = [];
  const { db, requests } = fakeDatabase(async (request) => {
    openedAt.push(Date.now());
    const refusal = refuse(request, openedAt.length - 1);
    if (refusal) return refusal;
    const stream = new FakeEventStream(request.signal);
    streams.push(stream);
    return stream.response;
  });
  return { db, requests, streams, openedAt };
}

function watchSession(db: Firestore) {
  const states: (string | null)[] = [];
  const errors: FirestoreError[] = [];
  const connections: boolean[] = [];
  const unsubscribe = onSnapshot(
    doc(db, 'sessionJoins', 'abc'),
    (s: DocumentSnapshot<DocumentData>) => states.push(s.exists() ? String(s.data()?.status) : null),
    (e) => errors.push(e),
    (connected) => connections.push(connected),
  );
  return { states, errors, connections, unsubscribe };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('onSnapshot', () => {
  it('listens to a document: its state at once, after each change, and its absence', async () => {
    const { db, requests, streams } = listenServer();
    const { states } = watchSession(db);
    await settle();
    expect(requests.map((r) => [r.method, r.url, r.body, r.headers.Accept])).toEqual([
      ['POST', `${ROOT_URL}:listen`, { documents: [SESSION] }, 'text/event-stream'],
    ]);
    streams[0].snapshot([session('waiting')]);
    // A character cut in two by the network still arrives whole.
    const bytes = new TextEncoder().encode(`event: snapshot\ndata: ${JSON.stringify({ documents: [session('activé')] })}\n\n`);
    const cut = bytes.indexOf(0xc3) + 1;
    streams[0].write(bytes.slice(0, cut));
    streams[0].write(bytes.slice(cut));
    streams[0].snapshot([]);
    await settle();
    expect(states).toEqual(['waiting', 'activé', null]);
  });

  it('listens to a query with its structured query and lists the documents', async () => {
    const { db, requests, streams } = listenServer();
    const seen: string[][] = [];
    onSnapshot(query(collection(db, 'sessionJoins', 'abc', 'qna'), orderBy('createdAt')), (s: QuerySnapshot<DocumentData>) =>
      seen.push(s.docs.map((d) => `${d.id}:${String(d.data().question)}`)),
    );
    await settle();
    expect(requests[0].url).toBe(`${ROOT_URL}:listen`);
    expect(requests[0].body).toEqual({
      query: {
        parent: SESSION,
        structuredQuery: { from: [{ collectionId: 'qna' }], orderBy: [{ field: { fieldPath: 'createdAt' }, direction: 'ASCENDING' }] },
      },
    });
    streams[0].snapshot([]);
    streams[0].snapshot([{ name: `${SESSION}/qna/q1`, fields: { question: { stringValue: 'Why?' } } }]);
    await settle();
    expect(seen).toEqual([[], ['q1:Why?']]);
  });

  it('after losing its stream gets the full state again and ends on the final state', async () => {
    const { db, streams } = listenServer();
    const { states, errors } = watchSession(db);
    await settle();
    streams[0].snapshot([session('waiting')]);
    await settle();
    streams[0].cut();
    await vi.advanceTimersByTimeAsync(249);
    expect(streams).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    // The change made while disconnected arrives as the new stream's first event.
    streams[1].snapshot([session('active')]);
    await settle();
    streams[1].end();
    await vi.advanceTimersByTimeAsync(250);
    streams[2].snapshot([session('expired')]);
    await settle();
    expect(states).toEqual(['waiting', 'active', 'expired']);
    expect(errors).toEqual([]);
  });

  it('tells when its connection drops and when it is back, once each, however many attempts it takes', async () => {
    const { db, streams } = listenServer((_, i) => (i === 1 ? errorResponse(503, 'UNAVAILABLE', 'restarting') : undefined));
    const { connections } = watchSession(db);
    await settle();
    expect(connections).toEqual([true]);
    streams[0].cut();
    await settle();
    expect(connections).toEqual([true, false]);
    await vi.advanceTimersByTimeAsync(250); // refused with 503: still down
    expect(connections).toEqual([true, false]);
    await vi.advanceTimersByTimeAsync(500);
    expect(streams).toHaveLength(2);
    expect(connections).toEqual([true, false, true]);
  });

  it('waits 0.25 s before reconnecting, doubling up to 5 s, while the server stays unavailable', async () => {
    const { db, openedAt } = listenServer((_, i) => (i % 2 === 0 ? Promise.reject(new TypeError('offline')) : errorResponse(503, 'UNAVAILABLE', 'restarting')));
    const { errors } = watchSession(db);
    await vi.advanceTimersByTimeAsync(20_000);
    const gaps = openedAt.slice(1).map((t, i) => t - openedAt[i]);
    expect(gaps).toEqual([250, 500, 1000, 2000, 4000, 5000, 5000]);
    expect(errors).toEqual([]);
  });

  it('keeps a stream that sends keep-alives, and replaces one silent for 45 s', async () => {
    const { db, streams } = listenServer();
    watchSession(db);
    await settle();
    for (let i = 0; i < 4; i++) {
      await vi.advanceTimersByTimeAsync(15_000);
      streams[0].write(': keep-alive\n\n');
    }
    expect(streams).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(45_000 + 250);
    expect(streams[0].aborted).toBe(true);
    expect(streams).toHaveLength(2);
  });

  it.each<[string, (request: RecordedRequest, index: number) => Response | undefined, (stream: FakeEventStream | undefined) => void]>([
    [
      'an error event',
      () => undefined,
      (stream) => stream?.write('event: error\ndata: {"error":{"code":403,"message":"Missing or insufficient permissions.","status":"PERMISSION_DENIED"}}\n\n'),
    ],
    ['a refusal before streaming', () => errorResponse(403, 'PERMISSION_DENIED', 'Missing or insufficient permissions.'), () => undefined],
  ])('stops for good after %s, telling the error callback once', async (_, refuse, afterOpen) => {
    const { db, openedAt, streams } = listenServer(refuse);
    const { states, errors } = watchSession(db);
    await settle();
    afterOpen(streams[0]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(openedAt).toHaveLength(1);
    expect(states).toEqual([]);
    expect(errors.map((e) => [e.code, e.message])).toEqual([['permission-denied', 'Missing or insufficient permissions.']]);
  });

  it('unsubscribing aborts the stream and any reconnection still to come', async () => {
    const { db, streams, openedAt } = listenServer();
    const open = watchSession(db);
    await settle();
    streams[0].snapshot([session('waiting')]);
    await settle();
    open.unsubscribe();
    expect(streams[0].aborted).toBe(true);

    const waiting = watchSession(db);
    await settle();
    streams[1].cut();
    await settle();
    waiting.unsubscribe();

    await vi.advanceTimersByTimeAsync(60_000);
    expect(openedAt).toHaveLength(2);
    expect([open.states, waiting.states]).toEqual([['waiting'], []]);
  });
});
