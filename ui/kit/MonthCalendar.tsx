import dayjs from 'dayjs';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useState } from 'react';

export const DAY_KEY_FORMAT = 'YYYY-MM-DD';
const WEEKDAYS = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'];

export interface MonthCalendarProps {
  /** A day key, a stored midnight text, or nothing. */
  value?: string | null;
  /** Called with the picked day as a day key. */
  onChange: (dayKey: string) => void;
  disablePast?: boolean;
}

/** A date field value read as a local day or instant; nothing when empty. */
export function readFieldDate(value: string | null | undefined): dayjs.Dayjs | null {
  return value ? dayjs(value) : null;
}

export function MonthCalendar({ value, onChange, disablePast = false }: MonthCalendarProps) {
  const selected = readFieldDate(value);
  const [shown, setShown] = useState(() => (selected ?? dayjs()).startOf('month'));
  const today = dayjs().startOf('day');
  const selectedKey = selected?.format(DAY_KEY_FORMAT);
  const leading = (shown.day() + 6) % 7 || 0;
  const days = Array.from({ length: shown.daysInMonth() || 0 }, (_, index) => shown.date(index + 1));

  return (
    <div className="w-[280px] p-3">
      <div className="mb-2 flex items-center justify-between">
        <button type="button" aria-label="Previous month" onClick={() => setShown((month) => month.subtract(1, 'month'))} className="rounded-md p-1 hover:bg-accent-foreground/15">
          <ChevronLeft size={16} aria-hidden="true" />
        </button>
        <span className="font-semibold">{shown.format('MMMM YYYY')}</span>
        <button type="button" aria-label="Next month" onClick={() => setShown((month) => month.add(1, 'month'))} className="rounded-md p-1 hover:bg-accent-foreground/15">
          <ChevronRight size={16} aria-hidden="true" />
        </button>
      </div>
      <div className="grid grid-cols-7 gap-1 text-center text-xs text-foreground/60">
        {WEEKDAYS.map((name) => (
          <span key={name}>{name}</span>
        ))}
      </div>
      <div className="mt-1 grid grid-cols-7 gap-1" data-month={shown.isValid() ? shown.format('YYYY-MM') : ''}>
        {Array.from({ length: leading }, (_, index) => (
          <span key={`empty-${index}`} data-empty="" />
        ))}
        {days.map((day) => {
          const key = day.format(DAY_KEY_FORMAT);
          const disabled = disablePast && day.isBefore(today, 'day');
          const isSelected = key === selectedKey;
          const isToday = day.isSame(today, 'day');
          const look = disabled
            ? 'cursor-not-allowed text-foreground/25'
            : isSelected
              ? 'bg-accent-foreground font-semibold text-background'
              : isToday
                ? 'bg-accent-foreground/10 font-medium hover:bg-accent-foreground/20'
                : 'hover:bg-accent-foreground/15';
          return (
            <button
              key={key}
              type="button"
              data-day={key}
              disabled={disabled}
              aria-pressed={isSelected}
              aria-current={isToday ? 'date' : undefined}
              onClick={() => onChange(key)}
              className={`h-8 rounded-md text-sm transition-colors ${look}`}
            >
              {day.date()}
            </button>
          );
        })}
      </div>
    </div>
  );
}
