import { describe, expect, it } from 'vitest';
import type { ProcessInfo } from './process';
import { dashboardSuspicionRule, filterProcesses, localDetectionRule, sessionDetectionRule, type ProcessKind } from './rules';
import { sampleProcesses } from './sample-processes';
import { classifyProcesses, partitionProcesses } from './classify-processes';

const processes = (...names: string[]): ProcessInfo[] => names.map((name, index) => ({ pid: String(10 + index), name }));

describe('classification of one process under each rule set', () => {
  const local = localDetectionRule(['discord']);
  const session = sessionDetectionRule({ recordEntries: ['discord'], viewerEntries: [] });

  // name, local detection rule, session detection rule, dashboard suspicion rule
  const cases: [string, ProcessKind, ProcessKind, boolean][] = [
    ['/Applications/Cluely.app/Contents/MacOS/Cluely', 'suspicious', 'suspicious', true],
    ['/Applications/Cluely.app/Contents/Frameworks/Cluely Helper.app/Contents/MacOS/Cluely Helper', 'suspicious', 'suspicious', true],
    ['/usr/local/bin/cluely-helper', 'system', 'suspicious', false],
    ['/applications/cluely.app/contents/macos/cluely', 'system', 'suspicious', false],
    ['/usr/bin/vim notes-about-cluely.txt', 'system', 'suspicious', false],
    ['/Applications/Interview Coder.app/Contents/MacOS/Interview Coder', 'suspicious', 'suspicious', true],
    ['INTERVIEW CODER HELPER --type=gpu', 'suspicious', 'suspicious', true],
    ['/Applications/ChatGPT.app/Contents/MacOS/ChatGPT', 'application', 'application', true],
    ['/Applications/Safari.app/Contents/MacOS/Safari https://leetcode.com/problems/two-sum', 'application', 'application', true],
    ['node /Users/dev/.copilot/agent.js', 'system', 'system', true],
    ['/Applications/Discord.app/Contents/MacOS/Discord', 'suspicious', 'suspicious', false],
    ['/Applications/Safari.app/Contents/MacOS/Safari', 'application', 'application', false],
    ['/System/Applications/Calculator.app/Contents/MacOS/Calculator', 'application', 'application', false],
    ['/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal', 'system', 'application', false],
    ['/applications/lowercase.app/contents/macos/lowercase', 'system', 'application', false],
    ['/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder', 'system', 'system', false],
    ['C:\\Users\\dev\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe', 'system', 'application', false],
    ['C:\\Program Files\\Notepad++\\NOTEPAD++.EXE', 'system', 'application', false],
    ['C:\\Windows\\System32\\config\\systemprofile\\AppData\\Local\\OneDrive.exe', 'system', 'system', false],
    ['C:\\Users\\dev\\AppData\\Local\\Programs\\Code.exe --type=renderer', 'system', 'system', false],
    ['/sbin/launchd', 'system', 'system', false],
  ];

  it.each(cases)('%s', (name, localKind, sessionKind, dashboardFlags) => {
    expect(local.kindOf({ pid: '1', name })).toBe(localKind);
    expect(session.kindOf({ pid: '1', name })).toBe(sessionKind);
    expect(dashboardSuspicionRule.isSuspicious({ pid: '1', name })).toBe(dashboardFlags);
  });

  it('flags through the viewer’s own list as well as through the record’s', () => {
    const rule = sessionDetectionRule({ recordEntries: ['Discord'], viewerEntries: ['slack'] });
    expect(rule.isSuspicious({ pid: '1', name: '/Applications/Slack.app/Contents/MacOS/Slack' })).toBe(true);
    expect(rule.isSuspicious({ pid: '2', name: '/Applications/Discord.app/Contents/MacOS/Discord' })).toBe(true);
  });

  it('splits a list three ways, each part in the order received, a flagged application only as suspicious', () => {
    const list = processes(
      '/Applications/Safari.app/Contents/MacOS/Safari',
      '/sbin/launchd',
      '/Applications/Discord.app/Contents/MacOS/Discord',
      '/Applications/Notes.app/Contents/MacOS/Notes',
      '/usr/libexec/logd',
      '/Applications/Cluely.app/Contents/MacOS/Cluely',
    );
    const pids = (part: ProcessInfo[]) => part.map((process) => process.pid);
    const { suspicious, applications, system } = partitionProcesses(list, local);
    expect([pids(suspicious), pids(applications), pids(system)]).toEqual([
      ['12', '15'],
      ['10', '13'],
      ['11', '14'],
    ]);
    expect(local.isApplication(list[5])).toBe(true);
  });

  it('ignores an empty shared entry rather than flagging every process', () => {
    const rule = sessionDetectionRule({ recordEntries: [''], viewerEntries: [] });
    expect(rule.isSuspicious({ pid: '1', name: '/sbin/launchd' })).toBe(false);
  });
});

describe('dashboard suspicion of a whole session record', () => {
  const cluely = { pid: '1', name: '/Applications/Cluely.app/Contents/MacOS/Cluely' };
  it.each([
    ['recorded activity', { hasSuspiciousActivity: true, processes: [] }, true],
    ['a top-level history entry', { suspiciousProcessHistory: [cluely] }, true],
    ['a known tool among the processes', { processes: [{ pid: '2', name: '/bin/zsh' }, cluely] }, true],
    ['an assistant among the processes', { processes: [{ pid: '3', name: '/Applications/Claude.app/Contents/MacOS/Claude' }] }, true],
    ['a clean record', { hasSuspiciousActivity: false, suspiciousProcessHistory: [], processes: [{ pid: '2', name: '/bin/zsh' }] }, false],
    ['entries without names', { processes: [{ pid: '4' }, null] }, false],
    ['a record missing every field', {}, false],
  ])('%s', (_, record, suspicious) => {
    expect(dashboardSuspicionRule.isSessionSuspicious(record)).toBe(suspicious);
  });
});

describe('grouping into rows', () => {
  it.each([
    {
      what: 'local suspicious rows: built-in labels win over custom ones, counts cover every mention',
      groups: () =>
        localDetectionRule(['discord', 'helper']).groupSuspicious(
          processes(
            '/Applications/Cluely.app/Contents/MacOS/Cluely',
            '/usr/local/bin/cluely-helper',
            'INTERVIEW CODER HELPER',
            '/Applications/Discord.app/Contents/MacOS/Discord',
            '/Applications/Discord.app/Contents/Frameworks/Discord Helper.app/Contents/MacOS/Discord Helper',
            '/Applications/Cluely.app/Contents/Frameworks/Cluely Helper.app/Contents/MacOS/Cluely Helper',
          ),
        ),
      rows: [
        { cleanName: 'Cluely', pid: '10', processCount: 3 },
        { cleanName: 'Interview Coder', pid: '12', processCount: 1 },
        { cleanName: 'Discord', pid: '13', processCount: 2 },
      ],
    },
    {
      what: 'session suspicious rows: labels from the record’s entries only, as the record spells them',
      groups: () =>
        sessionDetectionRule({ recordEntries: ['Discord'], viewerEntries: ['slack'] }).groupSuspicious(
          processes(
            '/Applications/Slack.app/Contents/MacOS/Slack',
            '/usr/bin/vim notes-about-cluely.txt',
            '/Applications/Discord.app/Contents/MacOS/Discord',
            '/Applications/Slack.app/Contents/MacOS/Slack --discord-bridge',
          ),
        ),
      rows: [
        { cleanName: 'Cluely', pid: '11', processCount: 1 },
        { cleanName: 'Discord', pid: '12', processCount: 2 },
      ],
    },
    {
      what: 'local application rows by bundle file',
      groups: () =>
        localDetectionRule([]).groupApplications(
          processes(
            '/Applications/Safari.app/Contents/MacOS/Safari',
            '/System/Applications/Calculator.app/Contents/MacOS/Calculator',
            '/Applications/Safari.app/Contents/XPCServices/com.apple.Safari.SearchHelper.xpc/Contents/MacOS/SearchHelper',
            '/Applications/Double.app.app/Contents/MacOS/Double',
          ),
        ),
      rows: [
        { cleanName: 'Safari', pid: '10', processCount: 2, fullAppName: 'Safari.app' },
        { cleanName: 'Calculator', pid: '11', processCount: 1, fullAppName: 'Calculator.app' },
        { cleanName: 'Double.app', pid: '13', processCount: 1, fullAppName: 'Double.app.app' },
      ],
    },
    {
      what: 'session application rows by display name, with the loose counts',
      groups: () =>
        sessionDetectionRule({ recordEntries: [], viewerEntries: [] }).groupApplications(
          processes(
            '/Applications/Visual Studio Code.app/Contents/MacOS/Electron',
            '/Applications/Xcode.app/Contents/MacOS/Xcode',
            '/Applications/Visual Studio Code.app/Contents/Frameworks/Code Helper.app/Contents/MacOS/Code Helper',
            '/Applications/zoom.us.app/Contents/MacOS/zoom.us',
            '/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal',
            'C:\\Users\\dev\\AppData\\Local\\slack\\slack.exe',
            'C:\\Program Files\\Notepad++\\notepad++.exe',
            '/applications/lowercase.app/contents/macos/lowercase',
            'C:\\Program Files\\Odd\\.exe',
          ),
        ),
      rows: [
        { cleanName: 'Visual Studio Code', displayName: 'Visual Studio Code', pid: '10', processCount: 2, fullAppName: 'Visual Studio Code.app' },
        { cleanName: 'Zoom', displayName: 'Zoom', pid: '13', processCount: 1, fullAppName: 'zoom.us.app' },
        { cleanName: 'Unknown', displayName: 'Unknown', pid: '14', processCount: 0, fullAppName: 'Unknown.app' },
        { cleanName: 'slack', displayName: 'Slack', pid: '15', processCount: 1, fullAppName: 'slack.exe' },
        { cleanName: 'Notepad++', displayName: 'Notepad++', pid: '16', processCount: 1, fullAppName: 'notepad++.exe' },
        { cleanName: 'lowercase', displayName: 'Lowercase', pid: '17', processCount: 1, fullAppName: '' },
      ],
    },
  ])('$what', ({ groups, rows }) => {
    expect(groups()).toMatchObject(rows);
  });

  it('keeps every field of the first process in the row', () => {
    const entry = { pid: '7', name: '/Applications/Cluely.app/Contents/MacOS/Cluely', detectedAt: 1718 };
    expect(localDetectionRule([]).groupSuspicious([entry])).toEqual([{ ...entry, cleanName: 'Cluely', processCount: 1 }]);
  });
});

describe('filterProcesses', () => {
  const list = [
    { pid: '4102', name: '/usr/sbin/cupsd -l' },
    { pid: '77', name: 'node server-41.js' },
    { pid: '12', name: '/Applications/Safari.app/Contents/MacOS/Safari' },
    { pid: '9', name: 'SAFARI-HELPER' },
  ];
  it.each([
    ['41', ['4102', '77']],
    ['SAFARI', ['12', '9']],
    ['', ['4102', '77', '12', '9']],
    [' ', ['4102', '77']],
    ['chrome', []],
  ])('query %j keeps %j', (query, pids) => {
    expect(filterProcesses(list, query).map((process) => process.pid)).toEqual(pids);
  });
});

// A plain reading of the rules, quadratic where they are, to hold the fast
// grouping to.
const reference = {
  suspiciousGroups(suspicious: ProcessInfo[], labelEntries: readonly string[]) {
    const groups: (ProcessInfo & { cleanName: string; processCount: number })[] = [];
    for (const process of suspicious) {
      const lc = process.name.toLowerCase();
      let label: string | undefined;
      if (lc.includes('cluely')) label = 'Cluely';
      else if (lc.includes('interview coder')) label = 'Interview Coder';
      else {
        const entry = labelEntries.find((candidate) => lc.includes(candidate.toLowerCase()));
        if (entry !== undefined) label = entry.charAt(0).toUpperCase() + entry.slice(1);
      }
      if (label === undefined || groups.some((group) => group.cleanName === label)) continue;
      const lowerLabel = label.toLowerCase();
      const processCount = suspicious.filter((other) => other.name.toLowerCase().includes(lowerLabel)).length;
      groups.push({ ...process, cleanName: label, processCount });
    }
    return groups;
  },

  localApplicationGroups(applications: ProcessInfo[]) {
    const cleanNameOf = (process: ProcessInfo) => process.name.match(/\/Applications\/([^/]+\.app)/)![1].replace('.app', '');
    const groups: (ProcessInfo & { cleanName: string; processCount: number; fullAppName: string })[] = [];
    for (const process of applications) {
      const fullAppName = process.name.match(/\/Applications\/([^/]+\.app)/)![1];
      const cleanName = fullAppName.replace('.app', '');
      if (groups.some((group) => group.cleanName === cleanName)) continue;
      const processCount = applications.filter((other) => cleanNameOf(other) === cleanName).length;
      groups.push({ ...process, cleanName, processCount, fullAppName });
    }
    return groups;
  },

  sessionApplicationGroups(applications: ProcessInfo[]) {
    const table: [string, string][] = [
      ['code', 'Visual Studio Code'],
      ['chrome', 'Google Chrome'],
      ['zoom', 'Zoom'],
      ['teams', 'Microsoft Teams'],
      ['notepad++', 'Notepad++'],
    ];
    const normalise = (text: string) => text.toLowerCase().replace(/[^a-z0-9]/g, '');
    const groups: (ProcessInfo & { cleanName: string; processCount: number; fullAppName: string; displayName: string })[] = [];
    for (const process of applications) {
      const name = process.name;
      let base: string;
      let fullAppName: string;
      if (name.includes('/Applications/') && name.includes('.app')) {
        const match = name.match(/\/Applications\/([^/]+)\.app/);
        base = match ? match[1] : 'Unknown';
        fullAppName = base + '.app';
      } else if (name.includes('\\') && name.endsWith('.exe')) {
        fullAppName = name.split('\\').pop()!;
        base = fullAppName.replace('.exe', '');
      } else {
        fullAppName = '';
        base = name
          .split(/[/\\]/)
          .pop()!
          .replace(/\.exe|\.app/i, '');
      }
      const mapped = table.find(([key]) => normalise(base.toLowerCase()).includes(normalise(key)))?.[1];
      const displayName = mapped ?? base.charAt(0).toUpperCase() + base.slice(1);
      const cleanName = mapped ?? base;
      const key = (mapped ?? base).toLowerCase();
      if (base === '' || groups.some((group) => group.cleanName.toLowerCase() === key)) continue;
      const processCount = applications.filter((other) => {
        const lc = other.name.toLowerCase();
        return lc.includes(base.toLowerCase()) || (fullAppName !== '' && lc.includes(fullAppName.toLowerCase())) || lc.includes(key);
      }).length;
      groups.push({ ...process, cleanName, processCount, fullAppName, displayName });
    }
    return groups;
  },
};

describe('fast grouping against a plain reading of the rules', () => {
  const list = sampleProcesses(3000, 7);

  it('gives the same rows under the local detection rule', () => {
    const entries = ['discord', 'renderer', 'tool1'];
    const result = classifyProcesses(list, localDetectionRule(entries));
    expect(result.suspiciousGroups).toEqual(reference.suspiciousGroups(result.suspicious, entries));
    expect(result.applicationGroups).toEqual(reference.localApplicationGroups(result.applications));
  });

  it('gives the same rows under the session detection rule', () => {
    const recordEntries = ['Discord', 'tool2'];
    const result = classifyProcesses(list, sessionDetectionRule({ recordEntries, viewerEntries: ['tool1', 'slack'] }));
    expect(result.suspiciousGroups).toEqual(reference.suspiciousGroups(result.suspicious, recordEntries));
    expect(result.applicationGroups).toEqual(reference.sessionApplicationGroups(result.applications));
  });
});
