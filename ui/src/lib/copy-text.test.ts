// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyText } from './copy-text';

afterEach(() => vi.unstubAllGlobals());

describe('copying text', () => {
  it('uses the clipboard when it accepts', async () => {
    const writeText = vi.fn(async () => undefined);
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    await copyText('AbCdEfGhIjKl');
    expect(writeText).toHaveBeenCalledWith('AbCdEfGhIjKl');
  });

  it.each([
    ['refuses', { clipboard: { writeText: async () => Promise.reject(new Error('NotAllowedError')) } }],
    ['is missing', {}],
  ])('copies a selected hidden field when the clipboard %s, and removes the field', async (_, navigator) => {
    vi.stubGlobal('navigator', navigator);
    const selected: string[] = [];
    document.execCommand = vi.fn((command: string) => {
      const field = document.querySelector('textarea')!;
      selected.push(`${command}: ${field.value.slice(field.selectionStart!, field.selectionEnd!)}`);
      return true;
    });
    await copyText('AbCdEfGhIjKl');
    expect(selected).toEqual(['copy: AbCdEfGhIjKl']);
    expect(document.querySelector('textarea')).toBeNull();
  });
});
