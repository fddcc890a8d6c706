// A row of small text tabs; exactly one is selected. Filters of the record pages.
export interface Tab<V extends string = string> {
  label: string;
  value: V;
}

export interface TabRowProps<V extends string = string> {
  tabs: readonly Tab<V>[];
  value: V;
  onChange: (value: V) => void;
  /** Accessible name of the row. */
  label?: string;
}

export function TabRow<V extends string = string>({ tabs, value, onChange, label }: TabRowProps<V>) {
  return (
    <div role="tablist" aria-label={label} className="flex flex-wrap items-center gap-1">
      {tabs.map((tab) => {
        const selected = tab.value === value;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            aria-selected={selected}
            onClick={() => onChange(tab.value)}
            className={`cursor-pointer rounded-md px-3 py-1 text-sm transition-colors ${
              selected ? 'bg-accent-foreground/15 text-accent-foreground' : 'text-foreground/50 hover:text-foreground'
            }`}
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}
