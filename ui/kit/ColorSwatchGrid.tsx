// A grid of round colour buttons, one per named colour; the chosen one is ringed
// and enlarged. Record forms use it for a record's tag colour.
import { COLOR_PALETTE, type NamedColor } from './constants';

export interface ColorSwatchGridProps {
  value: string;
  onChange: (color: string) => void;
  colors?: readonly NamedColor[];
  /** Heading shown above the grid, and the grid's accessible name. */
  label?: string;
}

export function ColorSwatchGrid({ value, onChange, colors = COLOR_PALETTE, label = 'Tag Color' }: ColorSwatchGridProps) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-col gap-2">
      <span>{label}</span>
      <div className="grid w-fit grid-cols-9 gap-2">
        {colors.map(({ name, color }) => {
          const chosen = color.toLowerCase() === value.toLowerCase();
          return (
            <button
              key={color}
              type="button"
              role="radio"
              aria-checked={chosen}
              title={name}
              aria-label={name}
              onClick={() => onChange(color)}
              style={{ backgroundColor: color }}
              className={`h-8 w-8 cursor-pointer rounded-full border-2 transition-transform ${
                chosen ? 'scale-110 border-foreground' : 'border-transparent hover:scale-105'
              }`}
            />
          );
        })}
      </div>
    </div>
  );
}
