import { usePalette } from './palette';
import { THEME_PALETTES } from './palettes';
import { PickerButton } from './PickerButton';
import { useTheme } from './theme';

export function PalettePicker({ className = '' }: { className?: string }) {
  const { isDark } = useTheme();
  const { palette, setPalette } = usePalette();
  return (
    <div className={`grid grid-cols-3 gap-2 ${className}`}>
      {THEME_PALETTES.map((entry) => {
        const set = isDark ? entry.dark : entry.light;
        return (
          <PickerButton key={entry.id} chosen={palette === entry.id} onClick={() => setPalette(entry.id)}>
            <span className="text-sm font-semibold">{entry.label}</span>
            <span className="flex gap-1">
              {[set.background, set.foreground, set.accent, set.accentForeground].map((color, index) => (
                <span key={index} data-swatch={color} className="h-4 w-4 rounded-full border border-foreground/10" style={{ backgroundColor: color }} />
              ))}
            </span>
          </PickerButton>
        );
      })}
    </div>
  );
}
