// The base of a screen model whose state only the model itself changes.
import { StateStore, type Listener, type ReadableStore } from './state-store';

export class ModelState<S> implements ReadableStore<S> {
  readonly #store: StateStore<S>;

  constructor(initial: S) {
    this.#store = new StateStore(initial);
  }

  readonly getState = (): S => this.#store.getState();

  readonly subscribe = (listener: Listener): (() => void) => this.#store.subscribe(listener);

  protected update(change: Partial<S>): void {
    this.#store.update(change);
  }
}
