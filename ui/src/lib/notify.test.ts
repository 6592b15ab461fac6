import { describe, expect, it } from 'vitest';
import { createNotify, type NotificationKind } from './notify';

describe('notify', () => {
  it.each<[NotificationKind | undefined, string]>([
    [undefined, 'Session Deleted\nExpired session removed.'],
    ['default', 'Session Deleted\nExpired session removed.'],
    ['destructive', 'Error: Session Deleted\nExpired session removed.'],
  ])('kind %s writes the console line, then shows the box', (kind, boxText) => {
    const events: string[] = [];
    const notify = createNotify((text) => events.push(`box: ${text}`), { log: (line: string) => events.push(`log: ${line}`), error: () => undefined });
    notify('Session Deleted', 'Expired session removed.', kind);
    expect(events).toEqual(['log: Toast: Session Deleted - Expired session removed.', `box: ${boxText}`]);
  });
});
