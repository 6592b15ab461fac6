// The smallest observable the models need: React reads it through
// useSyncExternalStore, tests read it directly. Every change makes a new
// state object, so a reader can tell changes apart by identity alone.
import { useSyncExternalStore } from 'react';

export type Listener = () => void;

export interface ReadableStore<S> {
  getState(): S;
  subscribe(listener: Listener): () => void;
}

export class StateStore<S> implements ReadableStore<S> {
  private state: S;
  private readonly listeners = new Set<Listener>();

  constructor(initial: S) {
    this.state = initial;
  }

  readonly getState = (): S => this.state;

  readonly subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  set(next: S): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }

  update(change: Partial<S>): void {
    this.set({ ...this.state, ...change });
  }
}

export function useStoreState<S>(store: ReadableStore<S>): S {
  return useSyncExternalStore(store.subscribe, store.getState);
}
