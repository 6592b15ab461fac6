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

export interface BadgeProps extends HTMLAttributes<HTMLSpanElement> {
  tone?: BadgeTone;
}

export function Badge({ tone = 'grey', className, ...rest }: BadgeProps) {
  return (
    <span
      className={classNames('inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold', TONES[tone], className)}
      {...rest}
    />
  );
}
