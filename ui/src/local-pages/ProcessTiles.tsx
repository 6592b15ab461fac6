import { Activity, AppWindow, Cpu, ShieldAlert, type LucideIcon } from 'lucide-react';
import type { TileCounts } from './local-process-view';

const TILES: readonly { key: keyof TileCounts; label: string; icon: LucideIcon; tone: string }[] = [
  { key: 'totalProcesses', label: 'Total Processes', icon: Activity, tone: 'text-slate-700' },
  { key: 'runningApps', label: 'Running Apps', icon: AppWindow, tone: 'text-blue-600' },
  { key: 'systemProcesses', label: 'System Processes', icon: Cpu, tone: 'text-green-600' },
  { key: 'suspiciousProcesses', label: 'Suspicious Processes', icon: ShieldAlert, tone: 'text-red-600' },
];

export function ProcessTiles({ counts }: { counts: TileCounts }) {
  return (
    <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
      {TILES.map(({ key, label, icon: Icon, tone }) => (
        <div key={key} className="rounded-lg border border-slate-200 bg-white p-4">
          <div className="flex items-center justify-between text-sm text-slate-500">
            <span>{label}</span>
            <Icon aria-hidden className={`h-5 w-5 ${tone}`} />
          </div>
          <p className={`mt-2 text-2xl font-semibold ${tone}`}>{counts[key]}</p>
        </div>
      ))}
    </div>
  );
}
