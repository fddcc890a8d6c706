import { FloatingPortal, useClick, useDismiss, useInteractions } from '@floating-ui/react';
import { ChevronDown } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { FilterOption } from './FilterOption';
import { useEscapeCloses, useFloatingPanel } from './floating';

export interface FilterDropdownProps<T> {
  label: string;
  icon?: ReactNode;
  items: readonly T[];
  selectedIds: readonly string[];
  getId: (item: T) => string;
  getName: (item: T) => string;
  getColor: (item: T) => string;
  onToggle: (id: string) => void;
  onClear: () => void;
}

/**
 * A multi-select filter; the caller owns the selection. The panel grows with its
 * names only up to a bound (and never past the window): longer names are cut.
 */
export function FilterDropdown<T>({ label, icon, items, selectedIds, getId, getName, getColor, onToggle, onClear }: FilterDropdownProps<T>) {
  const [open, setOpen] = useState(false);
  const floating = useFloatingPanel({ open, onOpenChange: setOpen, placement: 'bottom-start', gap: 4, inset: 8 });
  const click = useClick(floating.context);
  const dismiss = useDismiss(floating.context, { escapeKey: false });
  const { getReferenceProps, getFloatingProps } = useInteractions([click, dismiss]);
  useEscapeCloses(open, () => setOpen(false));

  const count = selectedIds.length;
  const active = count > 0;
  return (
    <>
      <button
        type="button"
        ref={floating.refs.setReference}
        aria-label={`Filter by ${label}`}
        aria-expanded={open}
        className={`flex items-center gap-1.5 rounded-lg border px-2.5 py-1.5 text-sm transition-colors ${
          active
            ? 'border-accent-foreground/40 bg-accent-foreground/5 text-accent-foreground'
            : 'border-foreground/10 text-foreground/70 hover:bg-accent-foreground/10 hover:text-foreground'
        }`}
        {...getReferenceProps()}
      >
        <span className="[&>svg]:h-3.5 [&>svg]:w-3.5" aria-hidden="true">
          {icon}
        </span>
        {label}
        {active && (
          <span data-count="" className="flex h-[18px] min-w-[18px] items-center justify-center rounded-full bg-accent-foreground/20 px-1 text-[11px] font-semibold">
            {count}
          </span>
        )}
        <ChevronDown size={14} aria-hidden="true" className={`transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && (
        <FloatingPortal>
          <div
            ref={floating.refs.setFloating}
            style={floating.floatingStyles}
            role="listbox"
            aria-multiselectable="true"
            className="z-[60] max-w-[min(20rem,calc(100vw-1rem))] min-w-56 rounded-xl border-2 border-foreground/10 bg-background text-foreground shadow-xl"
            {...getFloatingProps()}
          >
            <div className="px-3 pt-2.5 pb-1.5 text-[11px] font-semibold tracking-wider text-foreground/50 uppercase">{`Filter by ${label.toLowerCase()}`}</div>
            <div className="max-h-72 overflow-y-auto">
              {items.map((item) => {
                const id = getId(item);
                return <FilterOption key={id} id={id} name={getName(item)} color={getColor(item)} selected={selectedIds.includes(id)} onToggle={onToggle} />;
              })}
            </div>
            {active && (
              <div className="flex justify-end border-t border-foreground/10 px-2 py-1.5">
                <button type="button" onClick={onClear} className="rounded-md px-2 py-1 text-xs transition-colors hover:bg-foreground/5">
                  {`Clear (${count})`}
                </button>
              </div>
            )}
          </div>
        </FloatingPortal>
      )}
    </>
  );
}
