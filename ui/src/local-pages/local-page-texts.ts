// The wording the two local pages share and the shape of what differs
// between them: the System Monitor page speaks to a candidate checking their
// own machine, the System Analytics page to someone reviewing it.
import type { LocalProcessView } from './local-process-view';

export interface CustomEntryPanelTexts {
  title: string;
  placeholder: string;
  listHeading: string;
  note: string;
  /** The remove control's tooltip; none when omitted. */
  removeTooltip?(entry: string): string;
}

export interface LocalPageTexts {
  loading: string;
  suspiciousAlert(count: number): string;
  suspiciousCardTitle: string;
  badges: { suspicious: string; application: string; system: string };
  noApplications: string;
  noSystemProcesses: string;
  panel: CustomEntryPanelTexts;
  footer(view: LocalProcessView, search: string): string;
}

export const SEARCH_PLACEHOLDER = 'Search processes by name or PID...';

export const LISTING_ERROR_TITLE = 'System Monitor Error';

export const TROUBLESHOOTING_BULLETS: readonly string[] = [
  "• Make sure the application's native host is running",
  '• Check if the app has system permissions',
  '• Verify the list_processes command is implemented',
];

export function suspiciousProcessCount(count: number): string {
  return `${count} suspicious process${count > 1 ? 'es' : ''}`;
}

/** The items joined by ", ", but an item that ends a sentence is followed by a blank alone. */
export function recommendationText(items: readonly string[]): string {
  return items.map((item, index) => (index === 0 ? item : /[.!?]$/.test(items[index - 1]) ? ` ${item}` : `, ${item}`)).join('');
}

export function outdatedDataWarning(error: string): string {
  return `${error} Data may be outdated.`;
}

/** "12 of 340 processes shown", with the search quoted whenever one is set (blanks count: the search is not trimmed). */
export function shownProcesses(view: LocalProcessView, search: string): string {
  const filtered = search === '' ? '' : ` • Filtered by "${search}"`;
  return `${view.shownCount} of ${view.tiles.totalProcesses} processes shown${filtered}`;
}

export const SYSTEM_ANALYTICS_TEXTS: LocalPageTexts = {
  loading: 'Loading system processes...',
  suspiciousAlert: (count) => `${suspiciousProcessCount(count)} detected. Review the list below.`,
  suspiciousCardTitle: 'Suspicious Processes',
  badges: { suspicious: 'Alert', application: 'App', system: 'Safe' },
  noApplications: 'No applications found',
  noSystemProcesses: 'No system processes found',
  panel: {
    title: 'Custom Suspicious Apps',
    placeholder: 'Enter app name to flag',
    listHeading: 'Flagged Apps',
    note: 'Apps added here will be flagged as suspicious when detected.',
  },
  footer: (view, search) => `${shownProcesses(view, search)} • Auto-refresh: 3s`,
};

export const SYSTEM_MONITOR_TEXTS: LocalPageTexts = {
  loading: 'Scanning system processes...',
  suspiciousAlert: (count) => `${suspiciousProcessCount(count)} detected! Cluely or related applications found on your system.`,
  suspiciousCardTitle: 'Suspicious Processes Detected',
  badges: { suspicious: 'ALERT', application: 'APP', system: 'SAFE' },
  noApplications: 'No applications found matching your search.',
  noSystemProcesses: 'No system processes found matching your search.',
  panel: {
    title: 'Manage Custom Suspicious Apps',
    placeholder: 'Enter app name to flag as suspicious',
    listHeading: 'Current Custom Apps:',
    note: 'Apps added here will be flagged as suspicious when detected in the process list.',
  },
  footer: (view, search) => `Live system data • ${shownProcesses(view, search)} • Auto-refreshing every 3 seconds`,
};
