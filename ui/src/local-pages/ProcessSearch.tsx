import { Search } from 'lucide-react';
import { SEARCH_PLACEHOLDER } from './local-page-texts';

interface ProcessSearchProps {
  value: string;
  onChange(value: string): void;
  placeholder?: string;
}

export function ProcessSearch({ value, onChange, placeholder = SEARCH_PLACEHOLDER }: ProcessSearchProps) {
  return (
    <div className="relative">
      <Search aria-hidden className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-slate-400" />
      <input
        type="text"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        placeholder={placeholder}
        className="w-full rounded-md border border-slate-300 bg-white py-2 pl-9 pr-3 text-sm text-slate-800 focus:border-slate-500 focus:outline-none"
      />
    </div>
  );
}
