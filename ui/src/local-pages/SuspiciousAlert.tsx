import { ShieldAlert } from 'lucide-react';

export function SuspiciousAlert({ text }: { text: string }) {
  return (
    <div role="alert" className="flex items-center gap-2 rounded-md border border-red-200 bg-red-50 p-3 text-sm font-medium text-red-700">
      <ShieldAlert aria-hidden className="h-4 w-4 shrink-0" />
      <span>{text}</span>
    </div>
  );
}
