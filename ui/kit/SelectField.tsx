import { ChevronDown } from 'lucide-react';
import { useRef, useState } from 'react';
import { useController, useFormContext } from 'react-hook-form';
import { FieldError } from './FieldError';
import { usePressOutside } from './usePressOutside';

export interface SelectOption {
  label: string;
  value?: string;
}

export interface SelectFieldProps {
  label?: string;
  name: string;
  /** The input's element id; the field's name when not given. */
  id?: string;
  options: readonly SelectOption[];
  placeholder?: string;
}

export function SelectField({ label, name, id = name, options, placeholder }: SelectFieldProps) {
  const { control } = useFormContext();
  const { field } = useController({ name, control });
  const [open, setOpen] = useState(false);
  const boxRef = useRef<HTMLDivElement>(null);
  const current = options.find((option) => option.value === field.value);

  usePressOutside(open, boxRef, () => setOpen(false));

  return (
    <div className="flex flex-col gap-2">
      {label !== undefined && <label htmlFor={id}>{label}</label>}
      <div ref={boxRef} className="relative">
        <button
          type="button"
          id={id}
          ref={field.ref}
          aria-haspopup="listbox"
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
          onBlur={field.onBlur}
          className="flex w-full items-center justify-between rounded-md border border-accent-foreground bg-background p-2 text-left text-foreground"
        >
          <span className={current ? '' : 'text-foreground/60'}>{current ? current.label : (placeholder ?? 'Select...')}</span>
          <ChevronDown size={18} aria-hidden="true" className={`transition-transform ${open ? 'rotate-180' : ''}`} />
        </button>
        {open && (
          <div role="listbox" className="absolute top-full right-0 left-0 z-40 mt-1 rounded-lg border border-foreground/10 bg-background py-1 shadow-lg">
            {options.map((option, index) => {
              const selected = option.value === field.value;
              return (
                <button
                  key={`${option.value ?? ''}-${index}`}
                  type="button"
                  role="option"
                  aria-selected={selected}
                  onClick={() => {
                    field.onChange(option.value ?? '');
                    setOpen(false);
                  }}
                  className={`block w-full px-3 py-2 text-left transition-colors hover:bg-accent-foreground/15 focus:bg-accent-foreground/15 ${selected ? 'bg-accent-foreground/10' : ''}`}
                >
                  {option.label}
                </button>
              );
            })}
          </div>
        )}
      </div>
      <FieldError name={name} />
    </div>
  );
}
