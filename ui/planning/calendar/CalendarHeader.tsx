// The calendar's title and control row: the month's name, the filter menus that
// have something to offer, and the month navigation.
import dayjs from 'dayjs';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import type { ClientWithProjects, Goal, Project } from '../../data';
import { Button } from '../../kit';
import { RecordFilterMenus, type RecordFilterMenusProps } from '../RecordFilterMenus';

const NAV_BUTTON = 'rounded-md p-1.5 transition-colors hover:bg-accent-foreground/30';

export interface CalendarHeaderProps {
  year: number;
  month: number;
  projects: readonly Project[];
  goals: readonly Goal[];
  clients: readonly ClientWithProjects[];
  filters: RecordFilterMenusProps['filters'];
  onToggleFilter: RecordFilterMenusProps['onToggle'];
  onClearFilter: RecordFilterMenusProps['onClear'];
  onPrevMonth: () => void;
  onNextMonth: () => void;
  onToday: () => void;
}

export function CalendarHeader(props: CalendarHeaderProps) {
  const { year, month, projects, goals, clients } = props;
  return (
    <div className="flex flex-wrap items-center gap-3">
      <h1 className="mr-auto text-2xl font-bold">{dayjs(new Date(year, month, 1)).format('MMMM YYYY')}</h1>
      <RecordFilterMenus
        projects={projects}
        goals={goals}
        clients={clients}
        filters={props.filters}
        onToggle={props.onToggleFilter}
        onClear={props.onClearFilter}
      />
      <div className="flex items-center gap-1">
        <button type="button" aria-label="Previous month" className={NAV_BUTTON} onClick={props.onPrevMonth}>
          <ChevronLeft size={18} aria-hidden="true" />
        </button>
        <Button variant="outline" className="px-3 text-sm" onClick={props.onToday}>
          Current month
        </Button>
        <button type="button" aria-label="Next month" className={NAV_BUTTON} onClick={props.onNextMonth}>
          <ChevronRight size={18} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
