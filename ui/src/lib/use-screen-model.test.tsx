// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useScreenModel } from './use-screen-model';

/** Counts its openings and refuses a second one, as a model whose close is final would. */
class Model {
  static built: Model[] = [];
  opened = false;
  closed = false;
  constructor() {
    Model.built.push(this);
  }
  open(): void {
    if (this.opened) throw new Error('opened twice');
    this.opened = true;
  }
  close(): void {
    this.closed = true;
  }
}

const live = () => Model.built.filter((model) => model.opened && !model.closed);

let shown: Model | null = null;
function Screen({ active }: { active?: boolean }) {
  shown = useScreenModel(() => new Model(), active);
  return null;
}

afterEach(() => {
  cleanup();
  Model.built = [];
  shown = null;
});

describe('a screen model', () => {
  it('ends a strict-mode double mount with one live model, the one drawn, and closes it on unmount', () => {
    const { unmount } = render(
      <StrictMode>
        <Screen />
      </StrictMode>,
    );
    expect(live()).toEqual([shown]);
    unmount();
    expect(live()).toEqual([]);
  });

  it('opens only while active, and a new opening after a close gets a new model', () => {
    const { rerender } = render(<Screen active={false} />);
    const first = shown;
    expect(live()).toEqual([]);
    rerender(<Screen active />);
    expect(live()).toEqual([first]);
    rerender(<Screen active={false} />);
    expect(live()).toEqual([]);
    rerender(<Screen active />);
    expect(live()).toEqual([shown]);
    expect(shown).not.toBe(first);
  });
});
