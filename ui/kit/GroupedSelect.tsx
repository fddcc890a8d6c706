// A chooser whose options come in groups under headers, each option with an
// optional colour dot. Controlled: the caller holds the value. The list opens
// below the button, scrolls past 240 px and closes on a choice or on a mouse
// press outside the field.
import { ChevronDown } from 'lucide-react';
import { useRef, useState, type Ref } from 'react';
import { safeColor } from './recordColor';
import { usePressOutside } from './usePressOutside';

export interface GroupedSelectOption {
  value: string;
  label: string;
  color?: string | null | undefined;
}

export interface GroupedSelectGroup {
  /** The header above the group; a group without one shows its options bare. */
  label?: string;
  options: readonly GroupedSelectOption[];
}

export interface GroupedSelectProps {
  id?: string;
  value: string;
  onChange: (value: string) => void;
  groups: readonly GroupedSelectGroup[];
  /** Shown when no option holds the value. */
  fallbackLabel: string;
  /** The value shown dimmed (the "nothing chosen" value). */
  emptyValue?: string;
  onBlur?: () => void;
  buttonRef?: Ref<HTMLButtonElement>;
}

export function GroupedSelect({ id, value, onChange, groups, fallbackLabel, emptyValue = '', onBlur, buttonRef }: GroupedSelectProps) {
  const [open, setOpen] = useState(false);
  const boxRef = useRef<HTMLDivElement>(null);
  const current = groups.flatMap((group) => group.options).find((option) => option.value === value);

  usePressOutside(open, boxRef, () => setOpen(false));

  return (
    <div ref={boxRef} className="relative">
      <button
        type="button"
        id={id}
        ref={buttonRef}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
        onBlur={onBlur}
        className="flex w-full items-center justify-between gap-2 rounded-md border border-accent-foreground bg-background p-2 text-left text-foreground"
      >
        <span className={`truncate ${value === emptyValue ? 'text-foreground/60' : ''}`}>{current ? current.label : fallbackLabel}</span>
        <ChevronDown size={18} aria-hidden="true" className={`shrink-0 transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && (
        <div
          role="listbox"
          className="absolute top-full right-0 left-0 z-40 mt-1 max-h-[240px] overflow-y-auto rounded-lg border border-foreground/10 bg-background py-1 shadow-lg"
        >
          {groups
            .filter((group) => group.options.length > 0)
            .map((group, groupIndex) => (
              <div key={`${group.label ?? ''}-${groupIndex}`} role="group" aria-label={group.label}>
                {group.label !== undefined && (
                  <div className="px-3 pt-2 pb-1 text-xs font-semibold tracking-wide text-foreground/50 uppercase">{group.label}</div>
                )}
                {group.options.map((option) => (
                  <GroupedSelectItem
                    key={option.value}
                    option={option}
                    selected={option.value === value}
                    onChoose={() => {
                      onChange(option.value);
                      setOpen(false);
                    }}
                  />
                ))}
              </div>
            ))}
        </div>
      )}
    </div>
  );
}

function GroupedSelectItem({ option, selected, onChoose }: { option: GroupedSelectOption; selected: boolean; onChoose: () => void }) {
  return (
    <button
      type="button"
      role="option"
      aria-selected={selected}
      onClick={onChoose}
      className={`flex w-full items-center gap-2 px-3 py-2 text-left transition-colors hover:bg-accent-foreground/15 focus:bg-accent-foreground/15 ${selected ? 'bg-accent-foreground/10' : ''}`}
    >
      {option.color ? (
        <span aria-hidden="true" className="size-2.5 shrink-0 rounded-full" style={{ background: safeColor(option.color) }} />
      ) : null}
      <span className="truncate">{option.label}</span>
    </button>
  );
}
