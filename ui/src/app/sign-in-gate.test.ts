import { describe, expect, it } from 'vitest';
import { SignInGate } from './sign-in-gate';

interface FakeUser {
  uid: string;
  emailVerified: boolean;
}

function gateWithReports() {
  let report: (user: FakeUser | null) => void = () => undefined;
  const gate = new SignInGate<FakeUser>({
    onAuthStateChanged: (observer) => {
      report = observer;
      return () => undefined;
    },
  });
  gate.open();
  return { gate, report: (user: FakeUser | null) => report(user) };
}

describe('the sign-in gate', () => {
  it('stays loading until the first report, even when that report is nobody', () => {
    const { gate, report } = gateWithReports();
    expect(gate.getState()).toEqual({ loading: true, currentUser: null });
    report(null);
    expect(gate.getState()).toEqual({ loading: false, currentUser: null });
  });

  it.each<[string, FakeUser | null, FakeUser | null]>([
    ['a verified account becomes the current user', { uid: 'a', emailVerified: true }, { uid: 'a', emailVerified: true }],
    ['an unverified account is nobody', { uid: 'a', emailVerified: false }, null],
    ['a sign-out is nobody', null, null],
  ])('%s', (_name, reported, current) => {
    const { gate, report } = gateWithReports();
    report({ uid: 'before', emailVerified: true });
    report(reported);
    expect(gate.getState().currentUser).toEqual(current);
  });
});
