import type { FormEvent } from 'react';
import { Alert, Button, CardContent, CenteredCardPage, Input, Label, PasswordInput, Spinner } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import type { SignUpAuth } from './account-auth';
import { AccountCardHeader } from './AccountCardHeader';
import { SignUpModel } from './sign-up-model';

export interface SignUpScreenProps {
  auth: SignUpAuth;
  /** The deployment's web dashboard, named in the success panel. */
  webDashboardUrl: string;
  onBack: () => void;
  onSignIn: () => void;
}

export function SignUpScreen({ auth, webDashboardUrl, onBack, onSignIn }: SignUpScreenProps) {
  const model = useScreenModel(() => new SignUpModel({ auth }));
  const { fullName, email, password, confirmPassword, error, succeeded, working } = useStoreState(model);

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    // The engine blocks an invalid form already; this holds where one does not.
    if (!event.currentTarget.checkValidity()) return;
    void model.createAccount();
  };

  return (
    <CenteredCardPage>
      <AccountCardHeader title="Sign Up" onBack={onBack} />
      <CardContent className="space-y-4">
        {error && <Alert tone="error">{error}</Alert>}
        {succeeded ? (
          <>
            <SignUpSuccessPanel webDashboardUrl={webDashboardUrl} />
            <Button onClick={onSignIn} className="w-full">
              Sign In Now
            </Button>
          </>
        ) : (
          <>
            <form onSubmit={submit} className="space-y-4">
              <div className="space-y-2">
                <Label htmlFor="signup-name">Full Name</Label>
                <Input
                  id="signup-name"
                  autoComplete="name"
                  type="text"
                  placeholder="Enter your full name"
                  required
                  value={fullName}
                  disabled={working}
                  onChange={(event) => model.setField('fullName', event.target.value)}
                />
              </div>
              <div className="space-y-2">
                <Label htmlFor="signup-email">Email</Label>
                <Input
                  id="signup-email"
                  autoComplete="email"
                  type="email"
                  placeholder="Enter your email"
                  required
                  value={email}
                  disabled={working}
                  onChange={(event) => model.setField('email', event.target.value)}
                />
              </div>
              <div className="space-y-2">
                <Label htmlFor="signup-password">Password</Label>
                <PasswordInput
                  id="signup-password"
                  autoComplete="new-password"
                  placeholder="Create a password (min 6 characters)"
                  required
                  value={password}
                  disabled={working}
                  onChange={(event) => model.setField('password', event.target.value)}
                />
              </div>
              <div className="space-y-2">
                <Label htmlFor="signup-confirm">Confirm Password</Label>
                <Input
                  id="signup-confirm"
                  autoComplete="new-password"
                  type="password"
                  placeholder="Confirm your password"
                  required
                  value={confirmPassword}
                  disabled={working}
                  onChange={(event) => model.setField('confirmPassword', event.target.value)}
                />
              </div>
              <Button type="submit" className="w-full" disabled={working}>
                {working ? (
                  <>
                    <Spinner />
                    Creating Account...
                  </>
                ) : (
                  'Create Account'
                )}
              </Button>
            </form>
            <div className="text-center">
              <Button variant="link" onClick={onSignIn} disabled={working}>
                Already have an account? Sign in
              </Button>
            </div>
          </>
        )}
      </CardContent>
    </CenteredCardPage>
  );
}

/** The welcome a new account gets once its verification link is on the way. */
export function SignUpSuccessPanel({ webDashboardUrl }: { webDashboardUrl: string }) {
  return (
    <Alert tone="success" className="space-y-3">
      <p>
        <strong>Welcome to Tavrel!</strong>
      </p>
      <p>
        Your account has been created successfully! We&apos;ve sent a verification link and your personalized <strong>Tavrel Certificate</strong> is waiting for
        you at {webDashboardAddress(webDashboardUrl)}.
        <br />
        Please verify your account before signing in.
      </p>
      <p>
        Your certificate isn&apos;t just a badge - it&apos;s proof that you value <strong>innovation</strong>, <strong>trust</strong>, and{' '}
        <strong>smart technology</strong>.
      </p>
      <p>
        Thanks for joining us. <strong>The future looks better with you in it.</strong>
      </p>
    </Alert>
  );
}

/** The web dashboard as the sign-up success panel names it: the host name, then "/dashboard". */
export function webDashboardAddress(webDashboardUrl: string): string {
  return `${new URL(webDashboardUrl).hostname}/dashboard`;
}
