// The weekday header and the 42 day cells of a month. A click on any cell, also
// one of the neighbouring months, opens that day's page.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import type { MonthContent } from '../../data';
import { cellCapacity } from './calendarCellLayout';
import { parseDateParam } from '../../data/dates';
import { useToday } from '../useToday';
import { DayCell } from './DayCell';
import { buildMonthGrid, cellDayKey, WEEKDAYS, type MonthGridCell } from './monthGrid';

export interface MonthGridProps {
  year: number;
  month: number;
  /** The month's content; none until it has been read. */
  monthContent: MonthContent | undefined;
  /** The read is being tried again after a failure: the cells pulse until it answers. */
  loading?: boolean;
}

/** The element's width, measured before the first paint and whenever the window is resized. */
function useWidth<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const measure = () => setWidth(ref.current?.getBoundingClientRect().width ?? 0);
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);
  return [ref, width] as const;
}

export function MonthGrid({ year, month, monthContent, loading = false }: MonthGridProps) {
  const navigate = useNavigate();
  // The today mark follows the clock: it moves at midnight while the page is open.
  const today = useToday();
  const cells = useMemo(() => {
    const { year: y, month: m, date } = parseDateParam(today);
    return buildMonthGrid(year, month, new Date(y, m - 1, date));
  }, [year, month, today]);
  const [cellsRef, width] = useWidth<HTMLDivElement>();
  const capacity = useMemo(() => cellCapacity(width / 7), [width]);
  const open = useCallback((day: MonthGridCell) => navigate(`/calendar/${cellDayKey(day)}`), [navigate]);

  return (
    <div className="overflow-hidden rounded-lg border border-foreground/10" data-month-grid="" data-loaded={monthContent !== undefined || undefined}>
      <div className="grid grid-cols-7 text-center text-xs font-semibold tracking-wider text-foreground/50 uppercase">
        {WEEKDAYS.map((weekday) => (
          <div key={weekday} className="py-2">
            {weekday}
          </div>
        ))}
      </div>
      <div ref={cellsRef} aria-busy={loading || undefined} className={`grid grid-cols-7 ${loading ? 'animate-pulse' : ''}`}>
        {cells.map((day, index) => (
          <DayCell
            key={cellDayKey(day)}
            day={day}
            index={index}
            content={day.isCurrentMonth ? monthContent?.[day.date] : undefined}
            onClick={open}
            capacity={capacity}
          />
        ))}
      </div>
    </div>
  );
}
