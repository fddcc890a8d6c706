// A search input with a magnifier at its left and, while it holds text, a clear
// button at its right. The caller owns the text.
import { Search, X } from 'lucide-react';

export interface SearchFieldProps {
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  /** "search" gives the input its search role; the browser's own clear mark is hidden. */
  type?: 'search' | 'text';
  /** Accessible name; the placeholder when not given. */
  label?: string;
}

export function SearchField({ value, onChange, placeholder, type = 'search', label }: SearchFieldProps) {
  return (
    <div className="relative w-full">
      <Search size={18} aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-foreground/50" />
      <input
        type={type}
        value={value}
        placeholder={placeholder}
        aria-label={label ?? placeholder}
        onChange={(event) => onChange(event.target.value)}
        className="w-full rounded-md border border-foreground/20 bg-background py-2 pr-9 pl-10 text-foreground placeholder:text-foreground/40 focus:border-accent-foreground focus:outline-none [&::-webkit-search-cancel-button]:appearance-none"
      />
      {value !== '' && (
        <button
          type="button"
          aria-label="Clear search"
          onClick={() => onChange('')}
          className="absolute top-1/2 right-2 -translate-y-1/2 rounded p-1 text-foreground/50 transition-colors hover:text-foreground"
        >
          <X size={16} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
