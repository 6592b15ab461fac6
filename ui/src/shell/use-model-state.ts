import { useSyncExternalStore } from 'react';
import type { ModelState } from './model-state';

export function useModelState<S>(model: ModelState<S>): S {
  return useSyncExternalStore(model.subscribe, model.getState);
}
