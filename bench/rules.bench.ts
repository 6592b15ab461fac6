// What one redraw of a monitoring screen costs: the search filter, the
// three-way split and both groupings of a whole process list, under each
// rule set; for the dashboard, judging one session record whose process
// list holds nothing suspicious (so every entry is read). A real machine
// lists a few hundred processes; the larger lists show how the cost grows.
import { bench, describe } from 'vitest';
import { dashboardSuspicionRule, filterProcesses, localDetectionRule, sessionDetectionRule } from '../ui/src/rules/rules';
import { sampleProcesses } from '../ui/src/rules/sample-processes';
import { classifyProcesses } from '../ui/src/rules/classify-processes';

const SIZES = [300, 5_000, 20_000];

for (const size of SIZES) {
  const processes = sampleProcesses(size, 42);
  const clean = sampleProcesses(size, 42, { withSuspicious: false });
  let sink = 0;

  describe(`${size} processes`, () => {
    bench('local detection rule', () => {
      const rules = localDetectionRule(['discord', 'slack']);
      sink += classifyProcesses(filterProcesses(processes, ''), rules).applicationGroups.length;
    });

    bench('session detection rule', () => {
      const rules = sessionDetectionRule({ recordEntries: ['discord'], viewerEntries: ['discord', 'slack'] });
      sink += classifyProcesses(filterProcesses(processes, ''), rules).applicationGroups.length;
    });

    bench('dashboard suspicion rule', () => {
      sink += Number(dashboardSuspicionRule.isSessionSuspicious({ processes: clean }));
    });
  });
}
