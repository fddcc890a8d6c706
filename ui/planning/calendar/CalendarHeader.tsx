// The calendar's title and control row: the month's name, the filter menus that
// have something to offer, and the month navigation.
import dayjs from 'dayjs';
import { ChevronLeft, ChevronRight, FolderKanban, Target, Users } from 'lucide-react';
import type { ClientWithProjects, Goal, Project } from '../../data';
import { Button, CLIENT_COLOR, FilterDropdown } from '../../kit';

/** The menu colour of a project or goal without one of its own. */
export const UNCOLORED_RECORD = '#f59e0b';

const NAV_BUTTON = 'rounded-md p-1.5 transition-colors hover:bg-accent-foreground/30';

export interface CalendarHeaderProps {
  year: number;
  month: number;
  projects: readonly Project[];
  goals: readonly Goal[];
  clients: readonly ClientWithProjects[];
  selectedProjectIds: readonly string[];
  selectedGoalIds: readonly string[];
  selectedClientIds: readonly string[];
  onPrevMonth: () => void;
  onNextMonth: () => void;
  onToday: () => void;
  onToggleProject: (id: string) => void;
  onToggleGoal: (id: string) => void;
  onToggleClient: (id: string) => void;
  onClearProjects: () => void;
  onClearGoals: () => void;
  onClearClients: () => void;
}

export function CalendarHeader(props: CalendarHeaderProps) {
  const { year, month, projects, goals, clients } = props;
  return (
    <div className="flex flex-wrap items-center gap-3">
      <h1 className="mr-auto text-2xl font-bold">{dayjs(new Date(year, month, 1)).format('MMMM YYYY')}</h1>
      {projects.length > 0 && (
        <FilterDropdown
          label="Projects"
          icon={<FolderKanban />}
          items={projects}
          selectedIds={props.selectedProjectIds}
          getId={(p) => p.id}
          getName={(p) => p.name}
          getColor={(p) => p.tagColor || UNCOLORED_RECORD}
          onToggle={props.onToggleProject}
          onClear={props.onClearProjects}
        />
      )}
      {goals.length > 0 && (
        <FilterDropdown
          label="Goals"
          icon={<Target />}
          items={goals}
          selectedIds={props.selectedGoalIds}
          getId={(g) => g.id}
          getName={(g) => g.title ?? ''}
          getColor={(g) => g.tagColor || UNCOLORED_RECORD}
          onToggle={props.onToggleGoal}
          onClear={props.onClearGoals}
        />
      )}
      {clients.length > 0 && (
        <FilterDropdown
          label="Clients"
          icon={<Users />}
          items={clients}
          selectedIds={props.selectedClientIds}
          getId={(c) => c.id}
          getName={(c) => c.name}
          getColor={() => CLIENT_COLOR}
          onToggle={props.onToggleClient}
          onClear={props.onClearClients}
        />
      )}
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
