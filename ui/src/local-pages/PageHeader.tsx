import type { ReactNode } from 'react';

interface PageHeaderProps {
  title: string;
  subtitle: string;
  /** Inside the dashboard's content area the header sits on the panel, without a bar of its own. */
  embedded?: boolean;
  children: ReactNode;
}

export function PageHeader({ title, subtitle, embedded = false, children }: PageHeaderProps) {
  return (
    <header className={`flex flex-wrap items-center justify-between gap-4 ${embedded ? '' : 'border-b border-slate-200 bg-white px-6 py-4'}`}>
      <div>
        <h1 className="text-2xl font-semibold text-slate-900">{title}</h1>
        <p className="text-sm text-slate-500">{subtitle}</p>
      </div>
      <div className="flex flex-wrap items-center gap-2">{children}</div>
    </header>
  );
}
