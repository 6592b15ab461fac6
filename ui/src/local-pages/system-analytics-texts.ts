import { shownProcesses, suspiciousProcessCount, type LocalPageTexts } from './local-page-texts';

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
