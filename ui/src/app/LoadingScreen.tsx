import { Spinner } from '../lib/ui';

export function LoadingScreen() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-white">
      <Spinner className="h-8 w-8 text-slate-600" />
      <p className="text-slate-600">Loading...</p>
    </main>
  );
}
