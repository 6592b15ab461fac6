import { Eye, EyeOff } from 'lucide-react';
import { useState, type InputHTMLAttributes } from 'react';
import { Input } from './Input';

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
