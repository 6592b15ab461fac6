import type { FormEvent } from 'react';
import { Alert, Button, CardContent, CenteredCardPage, Input, Label, PasswordInput, Spinner } from '../lib/ui';
import { useStoreState } from '../lib/state-store';
import { useScreenModel } from '../lib/use-screen-model';
import type { SignInAuth } from './account-auth';
import { AccountCardHeader } from './AccountCardHeader';
import { SignInModel } from './sign-in-model';

export interface SignInScreenProps {
  auth: SignInAuth;
  onBack: () => void;
  onSignUp: () => void;
}

export function SignInScreen({ auth, onBack, onSignUp }: SignInScreenProps) {
  const model = useScreenModel(() => new SignInModel({ auth }));
  const { email, password, error, success, signingIn, sendingReset } = useStoreState(model);

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    // The engine blocks an invalid form already; this holds where one does not.
    if (!event.currentTarget.checkValidity()) return;
    void model.signIn();
  };

  return (
    <CenteredCardPage>
      <AccountCardHeader title="Sign In" onBack={onBack} backDisabled={signingIn} />
      <CardContent className="space-y-4">
        {error && <Alert tone="error">{error}</Alert>}
        {success && <Alert tone="success">{success}</Alert>}
        <form onSubmit={submit} className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="signin-email">Email</Label>
            <Input
              id="signin-email"
              autoComplete="email"
              type="email"
              placeholder="Enter your email"
              required
              value={email}
              disabled={signingIn}
              onChange={(event) => model.setEmail(event.target.value)}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor="signin-password">Password</Label>
            <PasswordInput
              id="signin-password"
              autoComplete="current-password"
              placeholder="Enter your password"
              required
              value={password}
              disabled={signingIn}
              onChange={(event) => model.setPassword(event.target.value)}
            />
          </div>
          <div className="flex justify-end">
            <Button variant="link" onClick={() => void model.sendPasswordReset()} disabled={signingIn || sendingReset}>
              {sendingReset ? 'Sending...' : 'Forgot password?'}
            </Button>
          </div>
          <Button type="submit" className="w-full" disabled={signingIn}>
            {signingIn ? (
              <>
                <Spinner />
                Signing In...
              </>
            ) : (
              'Sign In'
            )}
          </Button>
        </form>
        <div className="text-center">
          <Button variant="link" onClick={onSignUp} disabled={signingIn}>
            Don&apos;t have an account? Sign up
          </Button>
        </div>
      </CardContent>
    </CenteredCardPage>
  );
}
