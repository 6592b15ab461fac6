import type { HTMLAttributes } from 'react';
import { classNames } from './class-names';

export type BadgeTone = 'grey' | 'blue' | 'green' | 'red' | 'orange' | 'amber';

const TONES: Record<BadgeTone, string> = {
  grey: 'border-slate-200 bg-slate-100 text-slate-700',
  blue: 'border-blue-200 bg-blue-100 text-blue-800',
  green: 'border-green-200 bg-green-100 text-green-800',
  red: 'border-red-200 bg-red-100 text-red-800',
  orange: 'border-orange-200 bg-orange-100 text-orange-800',
  amber: 'border-amber-300 bg-amber-50 text-amber-800',
};

// Outlined: the tone's border and text on no ground, for a state that is
// still open rather than reached.
const OUTLINES: Record<BadgeTone, string> = {
  grey: 'border-slate-400 text-slate-700',
  blue: 'border-blue-400 text-blue-700',
  green: 'border-green-500 text-green-700',
  red: 'border-red-400 text-red-700',
  orange: 'border-orange-400 text-orange-700',
  amber: 'border-amber-400 text-amber-800',
};

export interface BadgeProps extends HTMLAttributes<HTMLSpanElement> {
  tone?: BadgeTone;
  variant?: 'solid' | 'outline';
}

export function Badge({ tone = 'grey', variant = 'solid', className, ...rest }: BadgeProps) {
  const look = variant === 'outline' ? OUTLINES[tone] : TONES[tone];
  return <span className={classNames('inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold', look, className)} {...rest} />;
}
