// The fields and the button the two create screens share; only their ids,
// placeholders and labels differ.
import type { LucideIcon } from 'lucide-react';
import { Button, Input, Label, PasswordInput, Spinner } from '../lib/ui';

export const Required = () => <span className="text-red-500">*</span>;

interface FieldProps {
  id: string;
  value: string;
  disabled: boolean;
  onChange(value: string): void;
}

export function SessionNameField({ id, value, disabled, onChange, placeholder }: FieldProps & { placeholder: string }) {
  return (
    <div className="space-y-2">
      <Label htmlFor={id}>
        Session Name <span className="font-normal text-slate-400">(Optional)</span>
      </Label>
      <Input id={id} type="text" placeholder={placeholder} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value)} />
    </div>
  );
}

export function SessionPasswordField({ id, value, disabled, onChange, hint }: FieldProps & { hint: string }) {
  return (
    <div className="space-y-2">
      <Label htmlFor={id}>
        Session Password <Required />
      </Label>
      <PasswordInput
        id={id}
        autoComplete="off"
        placeholder="Enter a secure password"
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value)}
      />
      <p className="text-xs text-slate-500">{hint}</p>
    </div>
  );
}

export function CreateSessionButton({
  icon: Icon,
  label,
  creating,
  disabled,
  onClick,
}: {
  icon: LucideIcon;
  label: string;
  creating: boolean;
  disabled: boolean;
  onClick(): void;
}) {
  return (
    <Button className="w-full" disabled={disabled} onClick={onClick}>
      {creating ? (
        <>
          <Spinner />
          Creating Session...
        </>
      ) : (
        <>
          <Icon aria-hidden className="h-4 w-4" />
          {label}
        </>
      )}
    </Button>
  );
}
