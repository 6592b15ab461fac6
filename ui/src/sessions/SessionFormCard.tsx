import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Card, CardContent, CardHeader, CardTitle } from '../lib/ui';

export interface SessionFormCardProps {
  icon: LucideIcon;
  title: string;
  subtitle: string;
  /** Inside the dashboard's content area, whose width it fills, rather than centred on a page of its own. */
  embedded: boolean;
  /** A wider card, for a screen with more to lay out (the video session's candidate chips). */
  wide?: boolean;
  children: ReactNode;
}

/** The frame of the create and join screens: a small icon, the heading and its line above the inputs. */
export function SessionFormCard({ icon: Icon, title, subtitle, embedded, wide = false, children }: SessionFormCardProps) {
  const card = (
    <Card className={embedded ? 'w-full' : wide ? 'w-full max-w-2xl' : 'w-full max-w-md'}>
      <CardHeader className="items-center text-center">
        <div className="mb-2 flex h-12 w-12 items-center justify-center rounded-full bg-slate-100">
          <Icon aria-hidden className="h-6 w-6 text-slate-700" />
        </div>
        <CardTitle>{title}</CardTitle>
        <p className="text-sm text-slate-600">{subtitle}</p>
      </CardHeader>
      <CardContent className="space-y-4">{children}</CardContent>
    </Card>
  );
  if (embedded) return card;
  return <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4">{card}</main>;
}
