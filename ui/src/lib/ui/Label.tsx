import type { LabelHTMLAttributes } from 'react';
import { classNames } from './class-names';

export function Label({ className, ...rest }: LabelHTMLAttributes<HTMLLabelElement>) {
  return <label className={classNames('text-sm font-medium text-slate-700', className)} {...rest} />;
}
