import type { HTMLAttributes } from 'react';
import { classNames } from './class-names';

// The colours carry the meaning everywhere: red errors, green success,
// orange warnings, blue information.
export type AlertTone = 'error' | 'success' | 'warning' | 'info';

const TONES: Record<AlertTone, string> = {
  error: 'border-red-200 bg-red-50 text-red-700',
  success: 'border-green-200 bg-green-50 text-green-700',
  warning: 'border-orange-200 bg-orange-50 text-orange-700',
  info: 'border-blue-200 bg-blue-50 text-blue-700',
};

export interface AlertProps extends HTMLAttributes<HTMLDivElement> {
  tone: AlertTone;
}

export function Alert({ tone, className, ...rest }: AlertProps) {
  return <div role={tone === 'error' ? 'alert' : 'status'} className={classNames('rounded-md border p-3 text-sm', TONES[tone], className)} {...rest} />;
}
