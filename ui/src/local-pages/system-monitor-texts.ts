import { shownProcesses, suspiciousProcessCount, type LocalPageTexts } from './local-page-texts';

export const SYSTEM_MONITOR_TEXTS: LocalPageTexts = {
  loading: 'Scanning system processes...',
  suspiciousAlert: (count) =>
    `${suspiciousProcessCount(count)} detected! Cluely or related applications found on your system.`,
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
