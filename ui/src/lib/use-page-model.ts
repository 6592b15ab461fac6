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
