import { useEffect, useRef, useState } from 'react';

/** A model that runs something while its screen shows: listeners, timers, loads. */
export interface Lifecycle {
  open(): unknown;
  /** Ends everything `open` started; may be final. */
  close(): void;
}

/**
 * The one way a screen holds its model. The model is built from the
 * dependencies of the first render, opened while the screen is mounted and
 * `active` (someone signed in, say), and closed when either ends, so nothing
 * it started outlives the screen. A closed model is never opened again: the
 * next opening (a second mount under development's strict mode, a new
 * sign-in) builds a fresh one, so a model may treat its close as final.
 * Models without open and close are simply held.
 */
export function useScreenModel<M extends object>(create: () => M, active = true): M {
  const [build] = useState(() => create);
  const [model, setModel] = useState(build);
  const current = useRef(model);
  const closed = useRef(false);
  useEffect(() => {
    if (!active) return;
    if (closed.current) {
      current.current = build();
      closed.current = false;
      setModel(current.current);
    }
    const opened = current.current as Partial<Lifecycle>;
    opened.open?.();
    return () => {
      closed.current = true;
      opened.close?.();
    };
  }, [build, active]);
  return model;
}
