import { useEffect, useState } from 'react';
import type { PageLifecycle } from './use-page-model';

/**
 * Like usePageModel, for models whose close is final: every opening gets a
 * model of its own, so a component mounted twice (development's strict
 * mode) ends up with a live one. Null until the first opening; the model is
 * built from the dependencies of the first render.
 */
export function useOpenModel<M extends PageLifecycle>(create: () => M): M | null {
  const [model, setModel] = useState<M | null>(null);
  const [build] = useState(() => create);
  useEffect(() => {
    const opened = build();
    opened.open();
    setModel(opened);
    return () => opened.close();
  }, [build]);
  return model;
}
