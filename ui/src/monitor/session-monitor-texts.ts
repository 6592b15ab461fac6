// The session monitor's composed lines: the remaining time and the footer.

/** Remaining seconds as HH:MM:SS. Hours are not wrapped: a record dated ahead of this clock may leave more than a day. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const parts = [Math.floor(whole / 3600), Math.floor((whole % 3600) / 60), whole % 60];
  return parts.map((part) => String(part).padStart(2, '0')).join(':');
}

export function flaggedTotalText(total: number): string {
  return `Suspicious activity detected: ${total} flagged processes across all candidates`;
}

export interface MonitorFooterFacts {
  filteredCount: number;
  shownCount: number;
  /** As typed: blanks count, the search is not trimmed. */
  searchText: string;
  viewingEmail: string | null;
  /** Null when the record has no `candidates` array. */
  candidateCount: number | null;
  contentHost: string | null;
}

export function monitorFooter(facts: MonitorFooterFacts): string {
  const parts = [`Interactive session monitor • ${facts.filteredCount} of ${facts.shownCount} processes monitored`];
  if (facts.searchText !== '') parts.push(`Filtered by "${facts.searchText}"`);
  if (facts.viewingEmail !== null) parts.push(`Viewing: ${facts.viewingEmail}`);
  if (facts.candidateCount !== null) parts.push(`${facts.candidateCount} candidate(s) total`);
  if (facts.contentHost !== null) parts.push(`Content: ${facts.contentHost}`);
  return parts.join(' • ');
}
