import { describe, expect, it } from 'vitest';
import { frameableAddress, hostNameOf, openableAddress } from './embedded-link';

const PAGE = 'http://127.0.0.1:5173';

describe('stored addresses', () => {
  it.each([
    ['https://pad.example/room?id=1', 'https://pad.example/room?id=1', 'https://pad.example/room?id=1', 'pad.example'],
    ['http://forms.example', 'http://forms.example/', 'http://forms.example/', 'forms.example'],
    [`${PAGE}/monitor/S`, null, `${PAGE}/monitor/S`, '127.0.0.1'],
    ['javascript:alert(1)', null, null, 'javascript:alert(1)'],
    ['https://exa mple', null, null, 'https://exa mple'],
  ])('%s: framed as %s, opened as %s, host shown as %s', (address, framed, opened, host) => {
    expect(frameableAddress(address, PAGE)).toBe(framed);
    expect(openableAddress(address)).toBe(opened);
    expect(hostNameOf(address)).toBe(host);
  });
});
