import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { MediaEvents } from './media-connection';

// Janus's client library as far as the glue uses it: handles attach at
// once, and every call on a detached handle fails, as the real one's do.
interface FakeHandle {
  callbacks: Record<string, (...args: unknown[]) => void>;
  detached: boolean;
  send: () => void;
  detach: () => void;
  createAnswer: (options: { error: (error: string) => void }) => void;
  createOffer: () => void;
}
const handles: FakeHandle[] = [];
vi.mock('webrtc-adapter', () => ({ default: {} }));
vi.mock('janus-gateway', () => ({
  default: class {
    static init({ callback }: { callback: () => void }) {
      callback();
    }
    static useDefaultDependencies() {
      return {};
    }
    constructor({ success }: { success: () => void }) {
      queueMicrotask(success);
    }
    attach(callbacks: FakeHandle['callbacks']) {
      const handle: FakeHandle = {
        callbacks,
        detached: false,
        send: () => undefined,
        detach: () => void (handle.detached = true),
        createAnswer: (options) => handle.detached && options.error('Invalid handle'),
        createOffer: () => undefined,
      };
      handles.push(handle);
      callbacks.success(handle);
    }
    destroy() {}
  },
}));

vi.stubGlobal(
  'MediaStream',
  class {
    getTracks = () => [];
  },
);

const { connectJanus } = await import('./janus-connection');
const TICKET = { janusPath: '/rooms/r1/janus/t1', room: 1234, pin: 'p1n', displayName: 'Ann', iceServers: [] };
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function events(): MediaEvents {
  return {
    localStream: vi.fn(),
    remote: vi.fn(),
    attendee: vi.fn(),
    remoteLeft: vi.fn(),
    mediaPath: vi.fn(),
    mediaRefused: vi.fn(),
    full: vi.fn(),
    closed: vi.fn(),
    unreachable: vi.fn(),
  };
}

beforeEach(() => {
  handles.length = 0;
});

describe('the call on Janus', () => {
  it('lets a feed that stops while it is being set up go without ending the call', async () => {
    const heard = events();
    connectJanus(TICKET, heard);
    await flush();
    const [publisher] = handles;
    publisher.callbacks.onmessage({ videoroom: 'joined', publishers: [{ id: 5, display: 'Gone' }], attendees: [] });
    const subscriber = handles[1];
    publisher.callbacks.onmessage({ videoroom: 'event', unpublished: 5 });
    subscriber.callbacks.onmessage({ videoroom: 'attached' }, { type: 'offer', sdp: '' });
    publisher.callbacks.onmessage({ videoroom: 'event', leaving: 5 });
    expect(heard.unreachable).not.toHaveBeenCalled();
    expect(vi.mocked(heard.remoteLeft).mock.calls).toEqual([['5']]);
  });

  it("tells of each peer connection's media path failing and connecting, not of a passing disconnection", async () => {
    const heard = events();
    connectJanus(TICKET, heard);
    await flush();
    const [publisher] = handles;
    publisher.callbacks.onmessage({ videoroom: 'joined', publishers: [{ id: 5, display: 'Bob' }], attendees: [] });
    const subscriber = handles[1];
    publisher.callbacks.iceState('failed');
    subscriber.callbacks.iceState('disconnected');
    subscriber.callbacks.iceState('failed');
    publisher.callbacks.iceState('connected');
    subscriber.callbacks.iceState('completed');
    expect(vi.mocked(heard.mediaPath).mock.calls).toEqual([
      ['own', false],
      ['5', false],
      ['own', true],
      ['5', true],
    ]);
  });

  it('says a full room is full', async () => {
    const heard = events();
    connectJanus(TICKET, heard);
    await flush();
    handles[0].callbacks.onmessage({ videoroom: 'event', error_code: 432, error: 'Maximum number of publishers (16) already reached' });
    expect([vi.mocked(heard.full).mock.calls.length, vi.mocked(heard.unreachable).mock.calls.length]).toEqual([1, 0]);
  });
});
