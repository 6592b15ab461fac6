import { describe, expect, it } from 'vitest';
import { CALL_FRAME_PROPERTIES, CallFrame, type CallFrameLibrary, type CallObject } from './call-frame';

/** The provider's library as a log of what was done to it, with animation frames run by hand. */
function stage() {
  const log: string[] = [];
  const frames = new Map<number, () => void>();
  let next = 1;
  const library: CallFrameLibrary = {
    createFrame(parent, properties) {
      expect(properties).toBe(CALL_FRAME_PROPERTIES);
      log.push(`create in ${parent.id}`);
      const call: CallObject = {
        on: (event) => log.push(`on ${event}`),
        join: async ({ url }) => log.push(`join ${url}`),
        leave: async () => log.push('leave'),
        destroy: async () => log.push('destroy'),
      };
      return call;
    },
  };
  const frame = new CallFrame({
    load: async () => library,
    requestAnimationFrame: (callback) => (frames.set(next, callback), next++),
    cancelAnimationFrame: (handle) => frames.delete(handle),
    console: {
      log: (...data: unknown[]) => log.push(`console.log ${data.join(' ')}`),
      warn: (...data: unknown[]) => log.push(`console.warn ${data.join(' ')}`),
      error: (...data: unknown[]) => log.push(`console.error ${data.join(' ')}`),
    },
    onUnavailable: () => log.push('unavailable'),
  });
  const animate = async () => {
    const due = [...frames.values()];
    frames.clear();
    for (const callback of due) callback();
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return { frame, log, animate, library };
}

const container = { id: 'box' } as HTMLElement;

describe('the call frame', () => {
  it('joins on the next animation frame, and leaves and destroys the first call before a new room is created', async () => {
    const { frame, log, animate } = stage();
    frame.show(container, 'https://tavrel.daily.co/one');
    expect(log).toEqual(['console.log VideoCall: Joining Daily room: https://tavrel.daily.co/one']);
    await animate();
    frame.show(container, 'https://tavrel.daily.co/one');

    frame.takeDown();
    frame.show(container, 'https://tavrel.daily.co/two');
    await animate();
    expect(log.slice(1)).toEqual([
      'create in box',
      'on error',
      'join https://tavrel.daily.co/one',
      'console.warn VideoCall: Daily call already initialized',
      'console.log VideoCall: Leaving and destroying Daily call',
      'leave',
      'console.log VideoCall: Joining Daily room: https://tavrel.daily.co/two',
      'destroy',
      'create in box',
      'on error',
      'join https://tavrel.daily.co/two',
    ]);
  });

  it('creates nothing when taken down within the animation frame it was shown in', async () => {
    const { frame, log, animate } = stage();
    frame.show(container, 'https://tavrel.daily.co/one');
    frame.takeDown();
    await animate();
    expect(log).toEqual(['console.log VideoCall: Joining Daily room: https://tavrel.daily.co/one']);
  });

  it('reports a call the library refuses to make, and creates nothing', async () => {
    const { frame, log, animate, library } = stage();
    library.createFrame = () => {
      throw new Error('WebRTC not supported or suppressed');
    };
    frame.show(container, 'https://tavrel.daily.co/one');
    await animate();
    expect(log.slice(1)).toEqual(['console.error Daily iframe error: Error: WebRTC not supported or suppressed', 'unavailable']);
    frame.takeDown();
    expect(log.slice(3)).toEqual([]);
  });

  it('waits for its container and a room URL', async () => {
    const { frame, log, animate } = stage();
    frame.show(null, 'https://tavrel.daily.co/one');
    frame.show(container, '');
    await animate();
    expect(log).toEqual(['console.warn VideoCall: Ref not ready or missing roomUrl', 'console.warn VideoCall: Ref not ready or missing roomUrl']);
  });
});
