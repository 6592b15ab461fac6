import type { FormEvent } from 'react';
import { Alert, Button, CardContent, CenteredCardPage, Input, Label, PasswordInput, Spinner } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import type { SignUpAuth } from './account-auth';
import { AccountCardHeader } from './AccountCardHeader';
import { SignUpModel } from './sign-up-model';
import { SignUpSuccessPanel } from './SignUpSuccessPanel';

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
