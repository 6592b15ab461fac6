import { Activity, ShieldCheck } from 'lucide-react';
import { Button, CardContent, CenteredCardPage } from '../lib/ui';

export interface LandingScreenProps {
  onSignIn: () => void;
  onCreateAccount: () => void;
}

export function LandingScreen({ onSignIn, onCreateAccount }: LandingScreenProps) {
  return (
    <CenteredCardPage>
      <CardContent className="flex flex-col items-center gap-6 pt-8 text-center">
        <img src="/logo-160.png" alt="Process Monitor Logo" className="h-20 w-20" />
        <div className="space-y-2">
          <h1 className="text-3xl font-bold tracking-tight">Tavrel</h1>
          <p className="text-slate-600">Next-gen AI built for real-time session visibility and integrity</p>
        </div>
        <div className="flex w-full flex-col gap-3">
          <Button onClick={onSignIn} className="w-full">
            Sign In
          </Button>
          <Button variant="outline" onClick={onCreateAccount} className="w-full">
            Create Account
          </Button>
        </div>
        <ul className="space-y-2 text-sm text-slate-600">
          <li className="flex items-center gap-2">
            <Activity aria-hidden className="h-4 w-4 text-blue-600" />
            Real-time process monitoring
          </li>
          <li className="flex items-center gap-2">
            <ShieldCheck aria-hidden className="h-4 w-4 text-green-600" />
            Enterprise-grade security
          </li>
        </ul>
      </CardContent>
    </CenteredCardPage>
  );
}
