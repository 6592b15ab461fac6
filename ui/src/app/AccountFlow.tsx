import { useMemo, useState } from 'react';
import { accountAuthFor } from '../accounts/account-auth';
import { LandingScreen } from '../accounts/LandingScreen';
import { SignInScreen } from '../accounts/SignInScreen';
import { SignUpScreen } from '../accounts/SignUpScreen';
import { settings } from '../lib/settings';
import { lazyScreen } from '../lib/lazy-screen';
import type { OpenScreenProps } from './screen-props';
import { signOutOfAccount } from './sign-out';
import { useShell } from './shell-services';

// Signed-out visitors, the common first start, never load the dashboard.
const DashboardScreen = lazyScreen(() => import('../dashboard/DashboardScreen').then((m) => m.DashboardScreen));

/** "/" and "/dashboard": landing, sign-in and sign-up while signed out, the dashboard while signed in. */
export function AccountFlow({ user, navigate }: OpenScreenProps) {
  const { auth } = useShell();
  const accountAuth = useMemo(() => accountAuthFor(auth), [auth]);
  const [subScreen, setSubScreen] = useState<SubScreen>(() => subScreenFor(user));
  // A change of user decides the sub-screen during the same render, so a
  // sign-in never flashes the form it came from.
  const [shownFor, setShownFor] = useState(user);
  if (shownFor !== user) {
    setShownFor(user);
    setSubScreen(subScreenFor(user));
  }

  switch (subScreen) {
    case 'welcome':
      return <LandingScreen onSignIn={() => setSubScreen('signin')} onCreateAccount={() => setSubScreen('signup')} />;
    case 'signin':
      return <SignInScreen auth={accountAuth} onBack={() => setSubScreen('welcome')} onSignUp={() => setSubScreen('signup')} />;
    case 'signup':
      return (
        <SignUpScreen
          auth={accountAuth}
          webDashboardUrl={settings.webDashboardUrl}
          onBack={() => setSubScreen('welcome')}
          onSignIn={() => setSubScreen('signin')}
        />
      );
    case 'dashboard':
      return user && <DashboardScreen user={user} navigate={navigate} onSignOut={() => signOutOfAccount(auth, () => setSubScreen('welcome'))} />;
  }
}

/** The four sub-screens of the account flow at "/" and "/dashboard". */
export type SubScreen = 'welcome' | 'signin' | 'signup' | 'dashboard';

/** Where the flow stands when it is shown or the current user changes. */
export function subScreenFor(currentUser: unknown): SubScreen {
  return currentUser ? 'dashboard' : 'welcome';
}
