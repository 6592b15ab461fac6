/** The four sub-screens of the account flow at "/" and "/dashboard". */
export type SubScreen = 'welcome' | 'signin' | 'signup' | 'dashboard';

/** Where the flow stands when it is shown or the current user changes. */
export function subScreenFor(currentUser: unknown): SubScreen {
  return currentUser ? 'dashboard' : 'welcome';
}
