// The session monitor's composed lines: the remaining time and the footer.
import { hostNameOf } from './embedded-link';
import type { MonitorState, MonitorView } from './session-monitor-state';

/** Remaining seconds as HH:MM:SS. Hours are not wrapped: a record dated ahead of this clock may leave more than a day. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const parts = [Math.floor(whole / 3600), Math.floor((whole % 3600) / 60), whole % 60];
  return parts.map((part) => String(part).padStart(2, '0')).join(':');
}

/** What each page says of its own connection, so nobody mistakes their own outage for the other side's. */
export const OWN_CONNECTION_TEXTS = {
  reconnecting: 'Your connection to the session is down. Reconnecting... What you see is what arrived before it dropped.',
  restored: 'Your connection to the session is back; what you see is up to date.',
  uploadFailing: 'Your processes are not reaching the session. Trying again every second...',
} as const;

export function flaggedTotalText(total: number): string {
  return `Suspicious activity detected: ${total} flagged processes across all candidates`;
}

/**
 * The line under a monitor. The search shows as typed (blanks count, it is
 * not trimmed); the candidate total only when the record has a `candidates` array.
 */
export function monitorFooter(state: MonitorState, view: MonitorView, contentAddress: string | null): string {
  const parts = [`Interactive session monitor • ${view.filtered.length} of ${state.shownProcesses.length} processes monitored`];
  if (state.searchText !== '') parts.push(`Filtered by "${state.searchText}"`);
  const viewing = state.monitoredCandidate?.email ?? null;
  if (viewing !== null) parts.push(`Viewing: ${viewing}`);
  const candidates = state.session?.candidates;
  if (candidates) parts.push(`${candidates.length} candidate(s) total`);
  if (contentAddress !== null) parts.push(`Content: ${hostNameOf(contentAddress)}`);
  return parts.join(' • ');
}
