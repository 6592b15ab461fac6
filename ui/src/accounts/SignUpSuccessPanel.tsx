import { Alert } from '../lib/ui';
import { webDashboardAddress } from './web-dashboard-address';

/** The welcome a new account gets once its verification link is on the way. */
export function SignUpSuccessPanel({ webDashboardUrl }: { webDashboardUrl: string }) {
  return (
    <Alert tone="success" className="space-y-3">
      <p>
        <strong>Welcome to Tavrel!</strong>
      </p>
      <p>
        Your account has been created successfully! We&apos;ve sent a verification link and your personalized <strong>Tavrel Certificate</strong> is waiting for
        you at {webDashboardAddress(webDashboardUrl)}.
        <br />
        Please verify your account before signing in.
      </p>
      <p>
        Your certificate isn&apos;t just a badge - it&apos;s proof that you value <strong>innovation</strong>, <strong>trust</strong>, and{' '}
        <strong>smart technology</strong>.
      </p>
      <p>
        Thanks for joining us. <strong>The future looks better with you in it.</strong>
      </p>
    </Alert>
  );
}
