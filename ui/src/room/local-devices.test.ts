import { describe, expect, it } from 'vitest';
import { openDevices } from './local-devices';

const REFUSED = new DOMException('Permission denied', 'NotAllowedError');
const MISSING = new DOMException('Requested device not found', 'NotFoundError');

// A browser with the devices `present`; asking for any other fails with `failure`.
function browser(present: string[], failure: DOMException) {
  const asked: string[] = [];
  const getUserMedia = async (constraints: MediaStreamConstraints) => {
    const kinds = (['audio', 'video'] as const).filter((kind) => constraints[kind]);
    asked.push(kinds.join('+'));
    if (!kinds.every((kind) => present.includes(kind))) throw failure;
    return { kinds } as unknown as MediaStream;
  };
  return { getUserMedia, asked };
}

describe('opening the camera and microphone', () => {
  it.each([
    ['both', ['audio', 'video'], MISSING, ['audio', 'video'], null, ['audio+video']],
    ['no camera', ['audio'], MISSING, ['audio'], MISSING, ['audio+video', 'audio']],
    ['the microphone blocked', ['video'], REFUSED, ['video'], REFUSED, ['audio+video', 'audio', 'video']],
    ['both refused', [], REFUSED, null, REFUSED, ['audio+video', 'audio', 'video']],
  ])('with %s, sends what opens', async (_case, present, failure, sent, error, asked) => {
    const devices = browser(present, failure);
    const opened = await openDevices(devices.getUserMedia);
    expect((opened.stream as unknown as { kinds: string[] } | null)?.kinds ?? null).toEqual(sent);
    expect(opened.error).toBe(error);
    expect(devices.asked).toEqual(asked);
  });
});
