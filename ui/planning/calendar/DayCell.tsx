// One day of the month grid: its number (circled when today), the reviewed mark,
// bars for the projects due and the goal deadlines, a dot per task, and a hover
// card that lists the day's content.
import { FloatingPortal } from '@floating-ui/react';
import dayjs from 'dayjs';
import { CircleCheck } from 'lucide-react';
import { memo } from 'react';
import type { MonthDay } from '../../data';
import { safeColor } from '../../kit';
import { useHoverPanel } from '../../kit/useHoverPanel';
import { CalendarDayCard } from './CalendarDayCard';
import { UNCOLORED_RECORD } from '../RecordFilterMenus';
import { BAR_GAP, BAR_WIDTH, type CellCapacity } from './calendarCellLayout';
import { cellDayKey, type MonthGridCell } from './monthGrid';

export interface DayCellProps {
  day: MonthGridCell;
  /** 0 to 41, the cell's place in the grid. */
  index: number;
  content?: MonthDay | undefined;
  onClick: (day: MonthGridCell) => void;
  /** How many dots and bars fit the cell's width. */
  capacity: CellCapacity;
}

function numberLook(day: MonthGridCell): string {
  if (day.isToday) return 'bg-accent font-bold text-background';
  return day.isCurrentMonth ? 'text-foreground/80' : 'text-foreground/25';
}

function cellLook(day: MonthGridCell, reviewed: boolean): string {
  if (!day.isCurrentMonth) return 'bg-foreground/[0.03] hover:bg-foreground/[0.07]';
  if (reviewed) return 'bg-accent/10 hover:bg-accent/15';
  return 'hover:bg-foreground/5';
}

export const DayCell = memo(function DayCell({ day, index, content, onClick, capacity }: DayCellProps) {
  const hover = useHoverPanel({ placement: 'right-start', gap: 8, inset: 8, openDelay: 300, closeDelay: 100 });
  const tasks = content?.tasks ?? [];
  const bars = [
    ...(content?.projects ?? []).map((p) => ({ id: p.id, kind: 'project', color: p.tagColor })),
    ...(content?.goals ?? []).map((g) => ({ id: g.id, kind: 'goal', color: g.tagColor })),
  ];
  const hasContent = tasks.length > 0 || bars.length > 0;
  const reviewed = day.isCurrentMonth && content?.reviewed === true;
  const key = cellDayKey(day);
  const barRow = bars.length > 0 && capacity.bars > 0 && (
    <span
      className={`flex flex-wrap justify-end gap-y-[3px] ${capacity.barsBelow ? 'self-end' : 'pt-1'}`}
      style={{ columnGap: BAR_GAP, maxWidth: capacity.barsPerRow * (BAR_WIDTH + BAR_GAP) - BAR_GAP }}
      aria-hidden="true"
    >
      {bars.slice(0, capacity.bars).map((bar) => (
        <span
          key={`${bar.kind}-${bar.id}`}
          data-bar={bar.kind}
          className={`h-[5px] w-[30px] shrink-0 ${bar.kind === 'project' ? 'rounded-[3px]' : 'rounded-[5px]'}`}
          style={{ backgroundColor: safeColor(bar.color, UNCOLORED_RECORD) }}
        />
      ))}
    </span>
  );

  return (
    <>
      <button
        type="button"
        ref={hover.refs.setReference}
        data-day={key}
        data-current-month={day.isCurrentMonth || undefined}
        data-today={day.isToday || undefined}
        data-reviewed={reviewed || undefined}
        aria-label={dayjs(new Date(day.year, day.month, day.date)).format('dddd D MMMM YYYY')}
        className={`flex min-h-24 min-w-0 flex-col gap-2 border-t border-foreground/10 p-2 text-left transition-colors ${
          index % 7 === 0 ? '' : 'border-l'
        } ${cellLook(day, reviewed)}`}
        {...(hasContent ? hover.getReferenceProps({ onClick: () => onClick(day) }) : { onClick: () => onClick(day) })}
      >
        <span className="flex w-full items-start justify-between gap-1">
          <span className="flex items-center gap-1">
            <span className={`flex h-7 w-7 items-center justify-center rounded-full text-sm ${numberLook(day)}`}>{day.date}</span>
            {reviewed && <CircleCheck size={16} aria-label="Reviewed" className="text-green-500" />}
          </span>
          {!capacity.barsBelow && barRow}
        </span>
        {capacity.barsBelow && barRow}
        {tasks.length > 0 && (
          <span className="mt-auto flex gap-2 overflow-hidden" aria-hidden="true">
            {tasks.slice(0, capacity.dots).map((task) => (
              <span key={task.id} data-dot="" className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: safeColor(task.dotColor) }} />
            ))}
          </span>
        )}
      </button>
      {hasContent && hover.open && content && (
        <FloatingPortal>
          <div
            ref={hover.refs.setFloating}
            style={hover.floatingStyles}
            data-day-card={key}
            className="z-[60] flex max-h-[calc(100vh-16px)] min-h-[200px] w-max max-w-[min(420px,calc(100vw-16px))] min-w-[300px] flex-col gap-5 overflow-y-auto rounded-[10px] border-2 border-foreground/10 bg-background p-5 text-foreground shadow-xl"
            {...hover.getFloatingProps()}
          >
            <CalendarDayCard content={content} />
          </div>
        </FloatingPortal>
      )}
    </>
  );
});
