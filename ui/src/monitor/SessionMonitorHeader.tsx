import type { ReactNode } from 'react';

interface SessionMonitorHeaderProps {
  sessionName: string;
  sessionId: string;
  /** The control row under the title. */
  children: ReactNode;
}

export function SessionMonitorHeader({ sessionName, sessionId, children }: SessionMonitorHeaderProps) {
  return (
    <header className="border-b border-slate-200 bg-white/80 px-6 py-4 backdrop-blur">
      <h1 className="text-2xl font-semibold text-slate-900">Interactive Session Monitor</h1>
      <p className="mt-1 text-sm text-slate-500">
        {sessionName} • Session ID:
        <code className="ml-1.5 rounded bg-slate-100 px-1.5 py-0.5 font-mono text-xs text-slate-700">{sessionId}</code>
      </p>
      <div className="mt-4 flex flex-wrap items-center gap-2">{children}</div>
    </header>
  );
}
