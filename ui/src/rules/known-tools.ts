// The interview-cheating tools every screen knows without being told.
// Each is a lower-case fragment looked for in the lower-cased command line.

export const CLUELY = 'cluely';
export const INTERVIEW_CODER = 'interview coder';

export const CLUELY_LABEL = 'Cluely';
export const INTERVIEW_CODER_LABEL = 'Interview Coder';

/** The built-in entries as the live monitor lists them to the interviewer. */
export const DEFAULT_SUSPICIOUS_APP_LABELS: readonly string[] = [CLUELY_LABEL, INTERVIEW_CODER_LABEL];

/**
 * Assistants and answer sites that only the dashboard holds against a
 * session. On a live list they would flag every browser tab and editor
 * plug-in that mentions them.
 */
export const DASHBOARD_ONLY_TOOLS: readonly string[] = ['chatgpt', 'claude', 'copilot', 'stackoverflow', 'leetcode'];

/**
 * "cluely" alone turns up in harmless places (a file name, a search in the
 * arguments), so the stricter rules want the tool's own executable: a path
 * inside its bundle. The path fragments are matched case-sensitively on the
 * unchanged name, as the bundle spells them.
 */
export function runsFromCluelyBundle(name: string, lowerName: string): boolean {
  return lowerName.includes(CLUELY) && (name.includes('MacOS/Cluely') || name.includes('Frameworks/Cluely'));
}
