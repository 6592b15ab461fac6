import type { ApplicationGroup, DisplayGroup, ProcessInfo } from './process';

export type ProcessKind = 'suspicious' | 'application' | 'system';

/** What a monitoring screen asks of the rule set it uses, bound to that screen's custom entries. */
export interface RuleSet<Group extends ApplicationGroup = ApplicationGroup> {
  isSuspicious(process: ProcessInfo): boolean;
  /** Whether the process runs from an application, flagged or not. */
  isApplication(process: ProcessInfo): boolean;
  /** The list the process belongs in: flagged ones are never listed as applications. */
  kindOf(process: ProcessInfo): ProcessKind;
  groupSuspicious(suspicious: readonly ProcessInfo[]): DisplayGroup[];
  groupApplications(applications: readonly ProcessInfo[]): Group[];
}

/** The tests a rule set is made of; each gets the unchanged name and the name lower-cased. */
export interface NameTests {
  isSuspicious(name: string, lowerName: string): boolean;
  isApplication(name: string, lowerName: string): boolean;
}

export type Groupings<Group extends ApplicationGroup> = Pick<RuleSet<Group>, 'groupSuspicious' | 'groupApplications'>;

/** Builds a rule set that lower-cases each name once however many tests it takes. */
export function ruleSet<Group extends ApplicationGroup>(tests: NameTests, groupings: Groupings<Group>): RuleSet<Group> {
  return {
    isSuspicious: ({ name }) => tests.isSuspicious(name, name.toLowerCase()),
    isApplication: ({ name }) => tests.isApplication(name, name.toLowerCase()),
    kindOf({ name }) {
      const lowerName = name.toLowerCase();
      if (tests.isSuspicious(name, lowerName)) return 'suspicious';
      return tests.isApplication(name, lowerName) ? 'application' : 'system';
    },
    ...groupings,
  };
}
