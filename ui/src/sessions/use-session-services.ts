import { useState } from 'react';
import { useShell } from '../app/use-shell';
import { sessionServices, type SessionServices } from './session-services';

/** The services as they are when the screen opens; a screen's model is built once from them. */
export function useSessionServices(given: Partial<SessionServices> = {}): SessionServices {
  const shell = useShell();
  const [services] = useState(() => sessionServices(shell, given));
  return services;
}
