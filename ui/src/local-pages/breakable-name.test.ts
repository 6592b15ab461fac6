import { describe, expect, it } from 'vitest';
import { breakablePieces } from './ProcessList';

describe('breakable process names', () => {
  it.each([
    [
      '/Applications/Interview Coder.app/Contents/MacOS/Interview Coder',
      ['/', 'Applications/', 'Interview ', 'Coder.app/', 'Contents/', 'MacOS/', 'Interview ', 'Coder'],
    ],
    ['C:\\Program Files\\Tool\\tool.exe', ['C:\\', 'Program ', 'Files\\', 'Tool\\', 'tool.exe']],
    ['launchd', ['launchd']],
    ['', []],
  ])('cuts %j after its separators only', (name, pieces) => {
    expect(breakablePieces(name)).toEqual(pieces);
    expect(breakablePieces(name).join('')).toBe(name);
  });
});
