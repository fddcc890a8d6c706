import { Check } from 'lucide-react';
import type { CSSProperties, ReactNode } from 'react';

/** One entry of the palette and font pickers, marked when chosen. */
export function PickerButton({ chosen, onClick, style, children }: { chosen: boolean; onClick: () => void; style?: CSSProperties; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onClick}
      style={style}
      className={`relative flex flex-col items-start gap-1.5 rounded-lg p-2 text-left transition-colors ${
        chosen ? 'bg-accent-foreground/15 text-accent-foreground outline outline-1 outline-accent-foreground/30' : 'text-foreground/60 hover:bg-foreground/5 hover:text-foreground/80'
      }`}
    >
      {chosen && <Check size={14} aria-hidden="true" className="absolute top-1.5 right-1.5 text-accent-foreground" />}
      {children}
    </button>
  );
}
