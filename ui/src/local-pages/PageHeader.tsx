// A local page's header and its two looks of button.
import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { RefreshCw } from 'lucide-react';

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
        {/* Inside the dashboard, the dashboard's title is the screen's heading. */}
        {embedded ? <h2 className="text-2xl font-semibold text-slate-900">{title}</h2> : <h1 className="text-2xl font-semibold text-slate-900">{title}</h1>}
        <p className="text-sm text-slate-500">{subtitle}</p>
      </div>
      <div className="flex flex-wrap items-center gap-2">{children}</div>
    </header>
  );
}

// Local stand-in for the shared button until the interface's own component
// set lands; the two looks of the style guide, nothing more.
const VARIANTS = {
  primary: 'bg-slate-900 text-white hover:bg-slate-800',
  outline: 'border border-slate-300 bg-white text-slate-800 hover:bg-slate-100',
} as const;

interface PageButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: keyof typeof VARIANTS;
}

export function PageButton({ variant = 'outline', className = '', type = 'button', ...rest }: PageButtonProps) {
  return (
    <button
      type={type}
      className={`inline-flex items-center gap-2 rounded-md px-3 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50 ${VARIANTS[variant]} ${className}`}
      {...rest}
    />
  );
}

interface RefreshButtonProps {
  refreshing: boolean;
  onRefresh(): void;
}

export function RefreshButton({ refreshing, onRefresh }: RefreshButtonProps) {
  return (
    <PageButton onClick={onRefresh} disabled={refreshing}>
      <RefreshCw aria-hidden className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} />
      {refreshing ? 'Refreshing...' : 'Refresh'}
    </PageButton>
  );
}
