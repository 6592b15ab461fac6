import { describe, expect, it } from 'vitest';
import { resolveRoute } from './resolve-route';
import { ROUTES } from './routes';

function outcome(path: string, signedIn: boolean) {
  const resolution = resolveRoute(ROUTES, path, signedIn);
  if (resolution.kind === 'screen') return { screen: resolution.route.pattern, params: resolution.params };
  return resolution.kind === 'redirect' ? { redirect: resolution.to } : 'nothing';
}

const GUARDED_PATHS: [string, string, Record<string, string>][] = [
  ['/create-session', '/create-session', {}],
  ['/join-session', '/join-session', {}],
  ['/session-waiting/Ab3dEf6hIj9k', '/session-waiting/:sessionId', { sessionId: 'Ab3dEf6hIj9k' }],
  ['/video-session-waiting/Ab3dEf6hIj9k', '/video-session-waiting/:sessionId', { sessionId: 'Ab3dEf6hIj9k' }],
  ['/monitor/Ab3dEf6hIj9k', '/monitor/:sessionId', { sessionId: 'Ab3dEf6hIj9k' }],
  ['/monitor/a%20b', '/monitor/:sessionId', { sessionId: 'a b' }],
  ['/video-join', '/video-join', {}],
  ['/monitor', '/monitor', {}],
  ['/ai-session', '/ai-session', {}],
  ['/create-video-session', '/create-video-session', {}],
  ['/video-session-waiting', '/video-session-waiting', {}],
  ['/video-session-monitor/Ab3dEf6hIj9k', '/video-session-monitor/:sessionId', { sessionId: 'Ab3dEf6hIj9k' }],
];

describe('routes and the sign-in gate', () => {
  it.each(GUARDED_PATHS)('%s draws its screen for a signed-in user and sends anyone else to "/"', (path, screen, params) => {
    expect(outcome(path, true)).toEqual({ screen, params });
    expect(outcome(path, false)).toEqual({ redirect: '/' });
  });

  it.each<[string, unknown]>([
    ['/', { screen: '/', params: {} }],
    ['/index.html', { screen: '/', params: {} }],
    ['/dashboard', { screen: '/dashboard', params: {} }],
  ])('%s is open to anyone', (path, expected) => {
    expect(outcome(path, false)).toEqual(expected);
  });

  it.each(['/nowhere', '/Dashboard', '/dashboard/', '/monitor/', '/monitor/a/b', '/index.htm'])('%s draws nothing', (path) => {
    expect(outcome(path, true)).toBe('nothing');
    expect(outcome(path, false)).toBe('nothing');
  });
});
