// Made-up process lists shaped like real ones (bundles with helpers, Windows
// programs, daemons, kernel threads, a few cheating tools), for checking the
// rules against a plain reading of them and for timing them. Deterministic
// for a given seed. Not used by the application itself.
import type { ProcessInfo } from './process';

type Random = () => number;

/** mulberry32: small, fast and good enough to shuffle test data. */
function seededRandom(seed: number): Random {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pick<T>(random: Random, items: readonly T[]): T {
  return items[Math.floor(random() * items.length)];
}

function chromiumArguments(random: Random): string {
  const type = pick(random, ['renderer', 'gpu-process', 'utility']);
  const id = Math.floor(random() * 1e9).toString(16);
  return ` --type=${type} --lang=en-US --field-trial-handle=1718379636,r,${id} --seatbelt-client=${Math.floor(random() * 400)}`;
}

function bundle(app: string, random: Random, helpers = true): string {
  const root = `/Applications/${app}.app`;
  if (!helpers || random() < 0.4) return `${root}/Contents/MacOS/${app}`;
  const helper = `${app} Helper${pick(random, ['', ' (Renderer)', ' (GPU)', ' (Plugin)'])}`;
  return `${root}/Contents/Frameworks/${helper}.app/Contents/MacOS/${helper}${chromiumArguments(random)}`;
}

const KNOWN_APPS = [
  'Safari',
  'Google Chrome',
  'Google Chrome Canary',
  'Visual Studio Code',
  'Xcode',
  'zoom.us',
  'Microsoft Teams',
  'Slack',
  'Spotify',
  'Notion',
  'Figma',
  'Discord',
  'Firefox',
  'iTerm',
  'Docker',
  'Postman',
  'Obsidian',
  '1Password 7',
];

const SYSTEM_PROCESSES = [
  '/sbin/launchd',
  '/usr/libexec/logd',
  '/usr/sbin/cfprefsd agent',
  '/usr/libexec/trustd --agent',
  '/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder',
  '/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock',
  '/System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer -daemon',
  '/usr/libexec/opendirectoryd',
  '[kworker/u8:2-events_unbound]',
  '/usr/lib/systemd/systemd-journald',
  'node /Users/dev/project/server.js --port 3000',
  'C:\\Windows\\System32\\svchost.exe -k netsvcs -p',
  'C:\\Windows\\System32\\RuntimeBroker.exe',
  'C:\\Windows\\explorer.exe',
  'C:\\Users\\dev\\AppData\\Local\\Temp\\setup.exe --silent',
  'zsh',
  '-zsh',
  'ps -axo pid,args',
];

// Names that trip the edge cases of the rules: bundles outside /Applications
// or in its sub-folders, lower-cased bundle paths, Windows programs, names
// that mention other programs in their arguments, empty base names.
const ODD_PROCESSES = [
  '/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal',
  '/System/Applications/Calculator.app/Contents/MacOS/Calculator',
  '/Applications/Utilities/Activity Monitor.app/Contents/MacOS/Activity Monitor',
  '/applications/lowercase.app/contents/macos/lowercase',
  '/Applications/Setapp/CleanShot X.app/Contents/MacOS/CleanShot X',
  '/usr/bin/open -a /Applications/Safari.app https://example.com',
  '/usr/bin/mdworker_shared -s mdworker -c MDSImporterWorker -m com.apple.mdworker.shared /Applications/Slack.app',
  'C:\\Users\\dev\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe --type=renderer',
  'C:\\Users\\dev\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe',
  'C:\\Program Files\\Notepad++\\notepad++.exe',
  'C:\\Program Files\\Zoom\\bin\\Zoom.exe',
  'C:\\Users\\dev\\AppData\\Local\\Microsoft\\Teams\\current\\Teams.exe',
  'C:\\Users\\dev\\AppData\\Roaming\\Tool\\TOOL.EXE',
  'C:/Users/dev/AppData/Local/Discord/app-1.0.9/Discord.exe',
  'C:\\Program Files\\Odd\\.exe',
  'C:\\Program Files\\Twice\\twice.exe.exe',
  'C:\\Program Files\\Setup\\setup.exe.config.exe',
  '/Applications/Double.app.app/Contents/MacOS/Double',
  '/Applications/.app/Contents/MacOS/nothing',
  '/Users/dev/Applications/Chrome Apps.localized/Docs.app/Contents/MacOS/app_mode_loader',
  '/Applications/Safari.app/',
];

const SUSPICIOUS_PROCESSES = [
  '/Applications/Cluely.app/Contents/MacOS/Cluely',
  '/Applications/Cluely.app/Contents/Frameworks/Cluely Helper.app/Contents/MacOS/Cluely Helper --type=renderer',
  '/applications/cluely.app/contents/macos/cluely',
  '/usr/local/bin/cluely-helper',
  '/usr/bin/vim notes-about-cluely.txt',
  '/Applications/Interview Coder.app/Contents/MacOS/Interview Coder',
  '/Applications/Interview Coder.app/Contents/Frameworks/INTERVIEW CODER HELPER.app/Contents/MacOS/INTERVIEW CODER HELPER',
  'C:\\Users\\dev\\AppData\\Local\\Interview Coder\\Interview Coder.exe',
  '/Applications/ChatGPT.app/Contents/MacOS/ChatGPT',
  '/Applications/Claude.app/Contents/MacOS/Claude',
  'node /Users/dev/.copilot/agent.js',
];

export interface SampleOptions {
  /** Leave out the cheating tools, so that no rule set flags anything built in. */
  withSuspicious?: boolean;
}

/**
 * `count` processes with distinct pids. Besides well-known programs, the
 * list holds about one distinct made-up application per 25 processes, so
 * the number of rows grows with the list as it does on a busy machine.
 */
export function sampleProcesses(count: number, seed = 1, { withSuspicious = true }: SampleOptions = {}): ProcessInfo[] {
  const random = seededRandom(seed);
  const inventedApps = Math.max(4, Math.round(count / 25));
  const processes: ProcessInfo[] = [];
  for (let index = 0; index < count; index++) {
    const roll = random();
    let name: string;
    if (roll < 0.3) name = pick(random, SYSTEM_PROCESSES);
    else if (roll < 0.55) name = bundle(pick(random, KNOWN_APPS), random);
    else if (roll < 0.85) name = bundle(`Tool${Math.floor(random() * inventedApps)}`, random);
    else if (roll < 0.95 || !withSuspicious) name = pick(random, ODD_PROCESSES);
    else name = pick(random, SUSPICIOUS_PROCESSES);
    processes.push({ pid: String(100 + index * 7 + Math.floor(random() * 7)), name });
  }
  return processes;
}
