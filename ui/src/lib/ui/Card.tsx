import type { HTMLAttributes } from 'react';
import { classNames } from './class-names';

type DivProps = HTMLAttributes<HTMLDivElement>;

export function Card({ className, ...rest }: DivProps) {
  return <div className={classNames('rounded-xl border border-slate-200 bg-white text-slate-900 shadow-sm', className)} {...rest} />;
}

export function CardHeader({ className, ...rest }: DivProps) {
  return <div className={classNames('flex flex-col gap-1.5 p-6', className)} {...rest} />;
}

export function CardTitle({ className, ...rest }: HTMLAttributes<HTMLHeadingElement>) {
  return <h2 className={classNames('text-2xl font-semibold leading-none tracking-tight', className)} {...rest} />;
}

export function CardContent({ className, ...rest }: DivProps) {
  return <div className={classNames('p-6 pt-0', className)} {...rest} />;
}
