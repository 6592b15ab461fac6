import { LoaderCircle } from 'lucide-react';
import { classNames } from './class-names';

export function Spinner({ className }: { className?: string }) {
  return <LoaderCircle aria-hidden className={classNames('h-4 w-4 animate-spin', className)} />;
}
