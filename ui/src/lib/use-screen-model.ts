import { useEffect, useState } from 'react';

export interface PageLifecycle {
  open(): void;
  close(): void;
}

/**
 * One model for the life of the component, opened while a user is signed in
 * and closed when the page goes away, so its timers never outlive it. The
 * model is built once: its dependencies are taken as they were on the first
 * render.
 */
export function usePageModel<M extends PageLifecycle>(create: () => M, signedIn: boolean): M {
  const [model] = useState(create);
  useEffect(() => {
    if (!signedIn) return;
    model.open();
    return () => model.close();
  }, [model, signedIn]);
  return model;
}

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
