// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { SignUpSuccessPanel } from './SignUpScreen';

describe('the sign-up success panel', () => {
  it('is built from its pieces, naming the web dashboard by host name', () => {
    const { container } = render(<SignUpSuccessPanel webDashboardUrl="https://app.example.com:8443/some/where" />);
    const paragraphs = [...container.querySelectorAll('p')];
    expect(paragraphs.map((p) => p.innerHTML)).toEqual([
      '<strong>Welcome to Tavrel!</strong>',
      "Your account has been created successfully! We've sent a verification link and your personalized <strong>Tavrel Certificate</strong> is waiting for you at app.example.com/dashboard.<br>Please verify your account before signing in.",
      "Your certificate isn't just a badge - it's proof that you value <strong>innovation</strong>, <strong>trust</strong>, and <strong>smart technology</strong>.",
      'Thanks for joining us. <strong>The future looks better with you in it.</strong>',
    ]);
  });
});
