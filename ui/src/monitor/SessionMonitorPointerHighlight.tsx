import type { ReactNode } from 'react';

// The pointer's place goes straight into two CSS variables, so following
// the pointer restyles one element and re-renders nothing.
const HIGHLIGHT = 'radial-gradient(600px circle at var(--pointer-x, 50%) var(--pointer-y, -200px), rgba(59, 130, 246, 0.08), transparent 45%)';

/** The page's background, with a soft light that follows the pointer. */
export function SessionMonitorPointerHighlight({ children }: { children: ReactNode }) {
  return (
    <div
      className="min-h-screen bg-slate-50 text-slate-800"
      style={{ backgroundImage: HIGHLIGHT }}
      onPointerMove={(event) => {
        const page = event.currentTarget;
        const bounds = page.getBoundingClientRect();
        page.style.setProperty('--pointer-x', `${event.clientX - bounds.left}px`);
        page.style.setProperty('--pointer-y', `${event.clientY - bounds.top}px`);
      }}
    >
      {children}
    </div>
  );
}
