// The interface's root: the loading screen until the sign-in state is
// known, then the screen of the current path behind the sign-in gate.
import { useMemo, useState, useSyncExternalStore } from 'react';
import { BrowserLocation } from '../lib/navigation';
import { LoadingScreen, RouteView } from './RouteView';
import { ShellContext, shellServices, type ShellServices } from './shell-services';
import { SignInGate } from './sign-in-gate';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';

export interface AppProps {
  /** Stand-ins for the deployment's clients; the real ones otherwise. */
  services?: ShellServices;
  location?: BrowserLocation;
}

export function App({ services, location }: AppProps) {
  const [shell] = useState(() => services ?? shellServices());
  const [browserLocation] = useState(() => location ?? new BrowserLocation());
  const gate = useScreenModel(() => new SignInGate(shell.auth));

  const { loading, currentUser } = useStoreState(gate);
  const path = useSyncExternalStore(browserLocation.subscribe, browserLocation.getPath);
  const context = useMemo(() => ({ ...shell, navigate: browserLocation.navigate }), [shell, browserLocation]);

  return (
    <div className="min-h-screen bg-white font-sans text-slate-900 antialiased">
      {loading ? (
        <LoadingScreen />
      ) : (
        <ShellContext.Provider value={context}>
          <RouteView path={path} user={currentUser} navigate={browserLocation.navigate} replace={browserLocation.replace} />
        </ShellContext.Provider>
      )}
    </div>
  );
}
