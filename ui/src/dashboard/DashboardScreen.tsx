// Stands in for the dashboard until the dashboard work lands: it shows who
// is signed in and lets them sign out, so the account flow can be used end
// to end. The session list, side bar and views replace all of this.
import { LogOut } from 'lucide-react';
import type { User } from '../cloud/auth-client';
import { Button, Card, CardContent } from '../shell/ui';
import { displayNameOf } from './display-name';

export interface DashboardScreenProps {
  user: User;
  onSignOut: () => void;
}

export function DashboardScreen({ user, onSignOut }: DashboardScreenProps) {
  return (
    <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4">
      <Card className="w-full max-w-md">
        <CardContent className="flex flex-col items-center gap-4 pt-6 text-center">
          <img src="/logo.png" alt="Logo" className="h-12 w-12" />
          <p className="text-lg font-semibold" data-testid="signed-in-user">
            {displayNameOf(user)}
          </p>
          <p className="text-sm text-slate-600">{user.email}</p>
          <Button variant="outline" onClick={onSignOut}>
            <LogOut aria-hidden className="h-4 w-4" />
            Sign Out
          </Button>
        </CardContent>
      </Card>
    </main>
  );
}
