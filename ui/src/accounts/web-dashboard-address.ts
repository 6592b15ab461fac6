/** The web dashboard as the sign-up success panel names it: the host name, then "/dashboard". */
export function webDashboardAddress(webDashboardUrl: string): string {
  return `${new URL(webDashboardUrl).hostname}/dashboard`;
}
