import { FloatingPortal, useClick, useDismiss, useInteractions, useRole } from '@floating-ui/react';
import dayjs from 'dayjs';
import { Calendar } from 'lucide-react';
import { useState } from 'react';
import { useController, useFormContext } from 'react-hook-form';
import { FieldError } from './FieldError';
import { useEscapeCloses, useFloatingPanel } from './floating';
import { MonthCalendar } from './MonthCalendar';

export interface DatePickerFieldProps {
  label: string;
  name: string;
  /** The input's element id; the field's name when not given. */
  id?: string;
  placeholder?: string;
  disablePast?: boolean;
}

/** The stored text of the start of the current local day. */
export function todayMidnightText(): string {
  return dayjs().startOf('day').toISOString();
}

export function DatePickerField({ label, name, id = name, placeholder, disablePast = false }: DatePickerFieldProps) {
  const { control } = useFormContext();
  const { field } = useController({ name, control });
  const [open, setOpen] = useState(false);
  const floating = useFloatingPanel({ open, onOpenChange: setOpen, placement: 'bottom-start', gap: 4, inset: 8 });
  const click = useClick(floating.context);
  const dismiss = useDismiss(floating.context, { escapeKey: false });
  const role = useRole(floating.context, { role: 'dialog' });
  const { getReferenceProps, getFloatingProps } = useInteractions([click, dismiss, role]);
  useEscapeCloses(open, () => setOpen(false));

  const value = typeof field.value === 'string' ? field.value : '';
  const choose = (next: string) => {
    field.onChange(next);
    setOpen(false);
  };

  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={id}>{label}</label>
      <button
        type="button"
        id={id}
        ref={(element) => {
          floating.refs.setReference(element);
          field.ref(element);
        }}
        aria-label={label}
        className="flex w-full items-center justify-between rounded-md border border-accent-foreground bg-background p-2 text-left text-foreground"
        {...getReferenceProps({ onBlur: field.onBlur })}
      >
        <span className={value ? '' : 'text-foreground/60'}>{value ? dayjs(value).format('MMM D, YYYY') : (placeholder ?? 'Select date...')}</span>
        <Calendar size={18} aria-hidden="true" />
      </button>
      {open && (
        <FloatingPortal>
          <div
            ref={floating.refs.setFloating}
            style={floating.floatingStyles}
            className="z-[60] rounded-xl border-2 border-foreground/10 bg-background text-foreground shadow-xl"
            {...getFloatingProps()}
          >
            <MonthCalendar value={value || null} onChange={choose} disablePast={disablePast} />
            <div className="border-t border-foreground/10 p-2">
              <button type="button" onClick={() => choose(todayMidnightText())} className="w-full rounded-md p-1.5 text-sm transition-colors hover:bg-accent-foreground/15">
                Today
              </button>
            </div>
          </div>
        </FloatingPortal>
      )}
      <FieldError name={name} />
    </div>
  );
}
