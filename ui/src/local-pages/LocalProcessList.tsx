// The list view both local pages draw below their header: tiles, search,
// custom entries, warnings, the three lists and the footer.
import type { ReactNode } from 'react';
import { CustomEntryPanel } from './CustomEntryPanel';
import type { LocalPageModel, LocalPageState } from './local-page-model';
import type { LocalPageTexts } from './local-page-texts';
import { OutdatedDataBanner, SuspiciousAlert } from './PageMessages';
import { ProcessListCard, ProcessRow, ProcessSearch } from './ProcessList';
import { Activity, AppWindow, Cpu, type LucideIcon, ShieldAlert } from 'lucide-react';
import type { TileCounts } from './local-process-view';

interface LocalProcessListProps {
  texts: LocalPageTexts;
  state: LocalPageState;
  page: LocalPageModel;
  /** Drawn between the tiles and the search. */
  belowTiles?: ReactNode;
}

export function LocalProcessList({ texts, state, page, belowTiles }: LocalProcessListProps) {
  const { view, listing, search, panel } = state;
  const suspiciousCount = view.tiles.suspiciousProcesses;
  return (
    <div className="space-y-6">
      <ProcessTiles counts={view.tiles} />
      {belowTiles}
      <ProcessSearch value={search} onChange={(text) => page.setSearch(text)} />
      {panel.open && (
        <CustomEntryPanel
          texts={texts.panel}
          panel={panel}
          onInput={(text) => page.setCustomInput(text)}
          onAdd={() => page.addTypedCustomEntry()}
          onRemove={(entry) => page.removeCustomEntry(entry)}
          onClose={() => page.closeCustomPanel()}
        />
      )}
      {listing.error !== '' && <OutdatedDataBanner error={listing.error} />}
      {suspiciousCount > 0 && (
        <>
          <SuspiciousAlert text={texts.suspiciousAlert(suspiciousCount)} />
          <ProcessListCard title={texts.suspiciousCardTitle} alarming>
            {view.suspiciousGroups.map((group) => (
              <ProcessRow
                key={group.cleanName}
                name={group.cleanName}
                pid={group.pid}
                processCount={group.processCount}
                badge={texts.badges.suspicious}
                tone="suspicious"
              />
            ))}
          </ProcessListCard>
        </>
      )}
      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <ProcessListCard
          title={`Applications (${view.applicationGroups.length})`}
          emptyText={texts.noApplications}
          isEmpty={view.applicationGroups.length === 0}
        >
          {view.applicationGroups.map((group) => (
            <ProcessRow
              key={group.cleanName}
              name={group.cleanName}
              pid={group.pid}
              processCount={group.processCount}
              badge={texts.badges.application}
              tone="application"
            />
          ))}
        </ProcessListCard>
        <ProcessListCard
          title={`System Processes (${view.systemProcesses.length})`}
          emptyText={texts.noSystemProcesses}
          isEmpty={view.systemProcesses.length === 0}
        >
          {view.systemProcesses.map((process, index) => (
            <ProcessRow key={`${process.pid}:${index}`} name={process.name} pid={process.pid} badge={texts.badges.system} tone="system" />
          ))}
        </ProcessListCard>
      </div>
      <p className="text-center text-xs text-slate-500">{texts.footer(view, search)}</p>
    </div>
  );
}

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
