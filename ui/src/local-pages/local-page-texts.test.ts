import { describe, expect, it } from 'vitest';
import type { LocalProcessView } from './local-process-view';
import { recommendationText, SYSTEM_ANALYTICS_TEXTS, SYSTEM_MONITOR_TEXTS } from './local-page-texts';

describe('the suspicious-process alert', () => {
  it.each([
    [SYSTEM_ANALYTICS_TEXTS, 1, '1 suspicious process detected. Review the list below.'],
    [SYSTEM_ANALYTICS_TEXTS, 2, '2 suspicious processes detected. Review the list below.'],
    [SYSTEM_MONITOR_TEXTS, 1, '1 suspicious process detected! Cluely or related applications found on your system.'],
    [SYSTEM_MONITOR_TEXTS, 12, '12 suspicious processes detected! Cluely or related applications found on your system.'],
  ])('for %#: %i gives the right number form', (texts, count, text) => {
    expect(texts.suspiciousAlert(count)).toBe(text);
  });
});

describe('the AI recommendation', () => {
  it.each([
    [['No suspicious activity detected'], 'No suspicious activity detected'],
    [['Close Discord', 'Close Slack'], 'Close Discord, Close Slack'],
    // Sentences keep their own full stop instead of gaining a comma after it.
    [
      ['Interview-cheating assistant: Cluely is running (pids 14635, 14637).', 'Screen sharing is active!', 'Check the editor'],
      'Interview-cheating assistant: Cluely is running (pids 14635, 14637). Screen sharing is active! Check the editor',
    ],
  ])('%j reads %j', (items, text) => {
    expect(recommendationText(items)).toBe(text);
  });
});

describe('the footer', () => {
  const view = { shownCount: 3, tiles: { totalProcesses: 250 } } as LocalProcessView;
  it.each([
    [SYSTEM_ANALYTICS_TEXTS, '', '3 of 250 processes shown • Auto-refresh: 3s'],
    [SYSTEM_ANALYTICS_TEXTS, 'safari', '3 of 250 processes shown • Filtered by "safari" • Auto-refresh: 3s'],
    [SYSTEM_MONITOR_TEXTS, '', 'Live system data • 3 of 250 processes shown • Auto-refreshing every 3 seconds'],
    [SYSTEM_MONITOR_TEXTS, ' ', 'Live system data • 3 of 250 processes shown • Filtered by " " • Auto-refreshing every 3 seconds'],
  ])('for %#', (texts, search, text) => {
    expect(texts.footer(view, search)).toBe(text);
  });
});
