import type { ReactNode } from 'react';
import { Card } from './Card';

/** One card centred on a white page, at most 28 rem wide: the account screens' frame. */
export function CenteredCardPage({ children }: { children: ReactNode }) {
  return (
    <main className="flex min-h-screen items-center justify-center bg-white p-4">
      <Card className="w-full max-w-md">{children}</Card>
    </main>
  );
}
