import { LoaderCircle } from 'lucide-react';

/** Blocks the whole window while the AI scan runs. */
export function ScanOverlay() {
  return (
    <div role="status" className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40">
      <div className="flex flex-col items-center gap-3 rounded-lg bg-white px-8 py-6 shadow-lg">
        <LoaderCircle aria-hidden className="h-8 w-8 animate-spin text-slate-600" />
        <p className="text-sm font-medium text-slate-700">Analyzing processes...</p>
      </div>
    </div>
  );
}
