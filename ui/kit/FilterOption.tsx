import { Check } from 'lucide-react';
import { safeColor } from './recordColor';

export interface FilterOptionProps {
  id: string;
  name: string;
  color: string;
  selected: boolean;
  onToggle: (id: string) => void;
}

export function FilterOption({ id, name, color, selected, onToggle }: FilterOptionProps) {
  return (
    <button
      type="button"
      role="option"
      aria-selected={selected}
      onClick={() => onToggle(id)}
      className={`flex w-full items-center gap-2 px-3 py-2 text-left text-sm transition-colors hover:bg-foreground/5 ${selected ? 'bg-accent-foreground/10' : ''}`}
    >
      <span aria-hidden="true" className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: safeColor(color) }} />
      <span className="min-w-0 flex-1 truncate">{name}</span>
      {selected && <Check size={14} aria-hidden="true" className="text-accent-foreground" />}
    </button>
  );
}
