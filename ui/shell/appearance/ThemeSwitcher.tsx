import { THEME_OPTIONS, useTheme } from './theme';

export function ThemeSwitcher({ className = '' }: { className?: string }) {
  const { theme, setTheme } = useTheme();
  return (
    <div className={`flex gap-1 ${className}`}>
      {THEME_OPTIONS.map(({ label, value, icon: Icon }) => {
        const chosen = theme === value;
        return (
          <button
            key={value}
            type="button"
            aria-pressed={chosen}
            onClick={() => setTheme(value)}
            className={`flex items-center gap-1.5 rounded-md px-2 py-1 text-sm transition-colors ${
              chosen ? 'bg-accent-foreground/15 text-accent-foreground' : 'text-foreground/50 hover:bg-foreground/5 hover:text-foreground/70'
            }`}
          >
            <Icon size={14} aria-hidden="true" />
            {label}
          </button>
        );
      })}
    </div>
  );
}
