// The candidate's page rewrites its entry every second. Against the cloud
// client on a fake network: what goes over the wire for those rewrites.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { errorResponse, fakeDatabase, FakeEventStream, jsonResponse, ROOT_NAME, ROOT_URL, type RecordedRequest } from '../documents/fake-fetch';
import { NEXT_RECORD_WAIT_MS } from '../sessions/heard-record';
import { cloudSessionRecords } from '../sessions/session-record-store';
import { SessionMonitorEngine } from './session-monitor-engine';

const NAME = `${ROOT_NAME}/sessionJoins/S`;
const version = (second: number) => `2025-03-04T10:00:${String(second).padStart(2, '0')}.000001Z`;

/** The record as the server sends it, at the given version, holding the candidate's entry. */
function stored(second: number) {
  const entry = { mapValue: { fields: { userId: { stringValue: 'cand' }, joined: { booleanValue: true } } } };
  return {
    name: NAME,
    fields: { userId: { stringValue: 'owner' }, status: { stringValue: 'waiting' }, candidates: { arrayValue: { values: [entry] } } },
    updateTime: version(second),
  };
}

/** The record's event on the listener's stream. */
const snapshot = (second: number) => `event: snapshot\ndata: ${JSON.stringify({ documents: [stored(second)], readTime: version(second) })}\n\n`;

function candidatePage() {
  const streams: FakeEventStream[] = [];
  const commitAnswers: (() => Response)[] = [];
  let readVersion = 0;
  const { db, requests } = fakeDatabase((request: RecordedRequest) => {
    if (request.url.endsWith(':listen')) {
      streams.push(new FakeEventStream(request.signal));
      return streams[streams.length - 1].response;
    }
    if (request.url.endsWith(':batchGet')) return jsonResponse([{ found: stored(readVersion), readTime: version(readVersion) }]);
    return (commitAnswers.shift() ?? (() => jsonResponse({ writeResults: [{}], commitTime: version(59) })))();
  });
  const engine = new SessionMonitorEngine({
    sessionId: 'S',
    viewer: { uid: 'cand', email: 'cand@example.test' },
    kind: 'live',
    records: cloudSessionRecords(db),
    invoke: (async () => [{ pid: '7', name: '/bin/zsh' }]) as never,
    notify: () => {},
    navigate: () => {},
    console: { log: () => {}, error: () => {} },
  });
  const traffic = () => requests.filter((r) => !r.url.endsWith(':listen')).map((r) => r.url.slice(ROOT_URL.length));
  const preconditions = () =>
    requests.filter((r) => r.url.endsWith(':commit')).map((r) => (r.body as { writes: { currentDocument?: unknown }[] }).writes[0].currentDocument);
  return { engine, streams, commitAnswers, traffic, preconditions, setReadVersion: (second: number) => (readVersion = second) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the candidate uploader on the cloud store', () => {
  it('writes on top of the heard record every second without reading it back', async () => {
    const page = candidatePage();
    page.engine.start();
    await vi.advanceTimersByTimeAsync(0);
    page.streams[0].write(snapshot(1));
    await vi.advanceTimersByTimeAsync(1000);
    page.streams[0].write(snapshot(2));
    await vi.advanceTimersByTimeAsync(1000);

    expect(page.traffic()).toEqual([':commit', ':commit']);
    expect(page.preconditions()).toEqual([{ updateTime: version(1) }, { updateTime: version(2) }]);
    page.engine.dispose();
  });

  it("keeps its own second while other writers' records arrive in between", async () => {
    const page = candidatePage();
    page.engine.start();
    await vi.advanceTimersByTimeAsync(0);
    page.streams[0].write(snapshot(1));
    // Another candidate's and the owner's writes reach this page mid-second.
    await vi.advanceTimersByTimeAsync(400);
    page.streams[0].write(snapshot(2));
    await vi.advanceTimersByTimeAsync(400);
    page.streams[0].write(snapshot(3));
    await vi.advanceTimersByTimeAsync(200);

    expect(page.traffic()).toEqual([':commit']);
    expect(page.preconditions()).toEqual([{ updateTime: version(3) }]);
    page.engine.dispose();
  });

  it("waits for the listener's next record after a lost race, writes on top of it and moves its second behind the winner", async () => {
    const page = candidatePage();
    page.engine.start();
    await vi.advanceTimersByTimeAsync(0);
    page.streams[0].write(snapshot(1));
    page.commitAnswers.push(() => errorResponse(400, 'FAILED_PRECONDITION', 'the stored version differs'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.traffic()).toEqual([':commit']);

    // The winner's write reaches this page a moment later.
    await vi.advanceTimersByTimeAsync(300);
    page.streams[0].write(snapshot(5));
    await vi.advanceTimersByTimeAsync(1);
    expect(page.traffic()).toEqual([':commit', ':commit']);
    expect(page.preconditions()).toEqual([{ updateTime: version(1) }, { updateTime: version(5) }]);

    // Its old second would collide with the winner's again; the next write comes a second after this one.
    await vi.advanceTimersByTimeAsync(700);
    expect(page.traffic()).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(300);
    expect(page.traffic()).toHaveLength(3);
    page.engine.dispose();
  });

  it('reads afresh when no record follows a lost race, and writes nothing else meanwhile', async () => {
    const page = candidatePage();
    page.engine.start();
    await vi.advanceTimersByTimeAsync(0);
    page.streams[0].write(snapshot(1));
    page.commitAnswers.push(() => errorResponse(400, 'FAILED_PRECONDITION', 'the stored version differs'));
    page.setReadVersion(5);
    await vi.advanceTimersByTimeAsync(1000 + NEXT_RECORD_WAIT_MS - 1);
    expect(page.traffic()).toEqual([':commit']);
    await vi.advanceTimersByTimeAsync(1);

    expect(page.traffic()).toEqual([':commit', ':batchGet', ':commit']);
    expect(page.preconditions()).toEqual([{ updateTime: version(1) }, { updateTime: version(5) }]);
    page.engine.dispose();
  });
});
