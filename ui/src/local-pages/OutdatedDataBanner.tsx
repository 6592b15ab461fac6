import { TriangleAlert } from 'lucide-react';
import { outdatedDataWarning } from './local-page-texts';

export function OutdatedDataBanner({ error }: { error: string }) {
  return (
    <div role="alert" className="flex items-center gap-2 rounded-md border border-orange-200 bg-orange-50 p-3 text-sm text-orange-800">
      <TriangleAlert aria-hidden className="h-4 w-4 shrink-0" />
      <span>{outdatedDataWarning(error)}</span>
    </div>
  );
}
