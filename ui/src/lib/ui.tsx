// The building blocks every screen draws with, so all screens share one look.
import { Eye, EyeOff, LoaderCircle } from 'lucide-react';
import {
  type ComponentProps,
  type HTMLAttributes,
  type InputHTMLAttributes,
  type KeyboardEvent,
  type LabelHTMLAttributes,
  type ReactNode,
  type RefObject,
  useEffect,
  useRef,
  useState,
} from 'react';

export function classNames(...names: (string | false | null | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}

export function Spinner({ className }: { className?: string }) {
  return <LoaderCircle aria-hidden className={classNames('h-4 w-4 animate-spin', className)} />;
}

export type ButtonVariant = 'primary' | 'outline' | 'ghost' | 'link' | 'destructive';
export type ButtonSize = 'default' | 'small' | 'icon';

const VARIANTS: Record<ButtonVariant, string> = {
  primary: 'bg-slate-900 text-white shadow-sm hover:bg-slate-800',
  outline: 'border border-slate-300 bg-white text-slate-900 shadow-sm hover:bg-slate-50',
  ghost: 'text-slate-700 hover:bg-slate-100',
  link: 'text-blue-600 underline-offset-4 hover:underline',
  destructive: 'bg-red-600 text-white shadow-sm hover:bg-red-700',
};

const SIZES: Record<ButtonSize, string> = {
  default: 'h-10 px-4 py-2',
  small: 'h-8 px-3 text-xs',
  icon: 'h-9 w-9',
};

export interface ButtonProps extends ComponentProps<'button'> {
  variant?: ButtonVariant;
  size?: ButtonSize;
}

export function Button({ variant = 'primary', size = 'default', type = 'button', className, ...rest }: ButtonProps) {
  return (
    <button
      type={type}
      className={classNames(
        'inline-flex items-center justify-center gap-2 rounded-md text-sm font-medium transition-colors',
        'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-slate-400 focus-visible:ring-offset-2',
        'disabled:pointer-events-none disabled:opacity-50',
        VARIANTS[variant],
        variant === 'link' ? 'h-auto p-0' : SIZES[size],
        className,
      )}
      {...rest}
    />
  );
}

export function Label({ className, ...rest }: LabelHTMLAttributes<HTMLLabelElement>) {
  return <label className={classNames('text-sm font-medium text-slate-700', className)} {...rest} />;
}

export function Input({ className, ...rest }: InputHTMLAttributes<HTMLInputElement>) {
  return (
    <input
      className={classNames(
        'h-10 w-full rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 placeholder:text-slate-400',
        'focus:outline-none focus:ring-2 focus:ring-slate-400 focus:ring-offset-1',
        'disabled:cursor-not-allowed disabled:opacity-50',
        className,
      )}
      {...rest}
    />
  );
}

/** A password field with an eye button that shows or hides what was typed. */
export function PasswordInput({ disabled, ...rest }: Omit<InputHTMLAttributes<HTMLInputElement>, 'type'>) {
  const [visible, setVisible] = useState(false);
  const Icon = visible ? EyeOff : Eye;
  return (
    <div className="relative">
      <Input type={visible ? 'text' : 'password'} disabled={disabled} className="pr-10" {...rest} />
      <button
        type="button"
        aria-label={visible ? 'Hide password' : 'Show password'}
        disabled={disabled}
        onClick={() => setVisible((shown) => !shown)}
        className="absolute inset-y-0 right-0 flex w-10 items-center justify-center text-slate-500 hover:text-slate-700 disabled:opacity-50"
      >
        <Icon aria-hidden className="h-4 w-4" />
      </button>
    </div>
  );
}

type DivProps = HTMLAttributes<HTMLDivElement>;

export function Card({ className, ...rest }: DivProps) {
  return <div className={classNames('rounded-xl border border-slate-200 bg-white text-slate-900 shadow-sm', className)} {...rest} />;
}

export function CardHeader({ className, ...rest }: DivProps) {
  return <div className={classNames('flex flex-col gap-1.5 p-6', className)} {...rest} />;
}

export interface CardTitleProps extends HTMLAttributes<HTMLHeadingElement> {
  /** 1 where the card's title is the screen's own heading: every screen has exactly one. */
  level?: 1 | 2;
}

export function CardTitle({ level = 2, className, ...rest }: CardTitleProps) {
  const Heading = level === 1 ? 'h1' : 'h2';
  return <Heading className={classNames('text-2xl font-semibold leading-none tracking-tight', className)} {...rest} />;
}

export function CardContent({ className, ...rest }: DivProps) {
  return <div className={classNames('p-6 pt-0', className)} {...rest} />;
}

/** One card centred on a white page, at most 28 rem wide: the account screens' frame. */
export function CenteredCardPage({ children }: { children: ReactNode }) {
  return (
    <main className="flex min-h-screen items-center justify-center bg-white p-4">
      <Card className="w-full max-w-md">{children}</Card>
    </main>
  );
}

// The colours carry the meaning everywhere: red errors, green success,
// orange warnings, blue information.
export type AlertTone = 'error' | 'success' | 'warning' | 'info';

const ALERT_TONES: Record<AlertTone, string> = {
  error: 'border-red-200 bg-red-50 text-red-700',
  success: 'border-green-200 bg-green-50 text-green-700',
  warning: 'border-orange-200 bg-orange-50 text-orange-700',
  info: 'border-blue-200 bg-blue-50 text-blue-700',
};

export interface AlertProps extends HTMLAttributes<HTMLDivElement> {
  tone: AlertTone;
}

export function Alert({ tone, className, ...rest }: AlertProps) {
  return <div role={tone === 'error' ? 'alert' : 'status'} className={classNames('rounded-md border p-3 text-sm', ALERT_TONES[tone], className)} {...rest} />;
}

export type BadgeTone = 'grey' | 'blue' | 'green' | 'red' | 'orange' | 'amber';

const BADGE_TONES: Record<BadgeTone, string> = {
  grey: 'border-slate-200 bg-slate-100 text-slate-700',
  blue: 'border-blue-200 bg-blue-100 text-blue-800',
  green: 'border-green-200 bg-green-100 text-green-800',
  red: 'border-red-200 bg-red-100 text-red-800',
  orange: 'border-orange-200 bg-orange-100 text-orange-800',
  amber: 'border-amber-300 bg-amber-50 text-amber-800',
};

// Outlined: the tone's border and text on no ground, for a state that is
// still open rather than reached.
const BADGE_OUTLINES: Record<BadgeTone, string> = {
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
  const look = variant === 'outline' ? BADGE_OUTLINES[tone] : BADGE_TONES[tone];
  return <span className={classNames('inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold', look, className)} {...rest} />;
}

const FOCUSABLE = 'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export interface DialogProps {
  /** The id of the dialog's heading, which names it. */
  labelledBy: string;
  describedBy?: string;
  /** Escape does what the dialog's own close or cancel button does. */
  onClose(): void;
  /**
   * Where focus goes back to on closing when the element focused at opening
   * is gone or was none (a button disabled while the dialog's cause ran).
   */
  returnFocusTo?: RefObject<HTMLElement | null>;
  children: ReactNode;
}

/**
 * A modal dialog over the screen. Every dialog behaves the same with the
 * keyboard: focus moves into it as it opens, Tab stays inside it, Escape
 * closes it, and closing gives focus back to where it came from.
 */
export function Dialog({ labelledBy, describedBy, onClose, returnFocusTo, children }: DialogProps) {
  const panel = useRef<HTMLDivElement>(null);
  // Taken while rendering: a child's autoFocus has moved focus before any
  // effect of the dialog runs.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null));
  useEffect(() => {
    const node = panel.current!;
    const fallback = returnFocusTo?.current;
    if (!node.contains(document.activeElement)) (node.querySelector<HTMLElement>(FOCUSABLE) ?? node).focus();
    return () => {
      const target = opener?.isConnected && !opener.matches(':disabled') ? opener : fallback;
      target?.focus();
    };
  }, [opener, returnFocusTo]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.stopPropagation();
      onClose();
    } else if (event.key === 'Tab') {
      const focusable = [...panel.current!.querySelectorAll<HTMLElement>(FOCUSABLE)];
      const first = focusable[0];
      const last = focusable.at(-1);
      if (!first || !last) return event.preventDefault();
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4">
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-describedby={describedBy}
        tabIndex={-1}
        onKeyDown={onKeyDown}
        className="max-h-full w-full max-w-lg space-y-4 overflow-y-auto rounded-xl bg-white p-6 shadow-xl focus:outline-none"
      >
        {children}
      </div>
    </div>
  );
}
