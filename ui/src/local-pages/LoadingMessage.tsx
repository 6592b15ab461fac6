import { LoaderCircle } from 'lucide-react';

export function LoadingMessage({ text }: { text: string }) {
  return (
    <div role="status" className="flex flex-col items-center justify-center gap-3 py-24 text-slate-600">
      <LoaderCircle aria-hidden className="h-8 w-8 animate-spin text-slate-500" />
      <p>{text}</p>
    </div>
  );
}
