// The three filter menus of the day page and the month calendar: projects, goals
// and clients, each shown only when it has something to offer, and the selection
// they hold for as long as the page is shown.
import { Folder, Target, Users } from 'lucide-react';
import { useState } from 'react';
import type { Goal, Project } from '../data';
import { CLIENT_COLOR, FilterDropdown } from '../kit';

/** The menu colour of a project or goal without one of its own. */
export const UNCOLORED_RECORD = '#f59e0b';

export interface RecordFilters {
  projectIds: readonly string[];
  goalIds: readonly string[];
  clientIds: readonly string[];
}

type Kind = keyof RecordFilters;

const toggled = (ids: readonly string[], id: string) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]);

const NONE: RecordFilters = { projectIds: [], goalIds: [], clientIds: [] };

/** The selection of the three menus, empty at first. */
export function useRecordFilters() {
  const [filters, setFilters] = useState<RecordFilters>(NONE);
  return {
    filters,
    toggle: (kind: Kind, id: string) => setFilters((f) => ({ ...f, [kind]: toggled(f[kind], id) })),
    clear: (kind: Kind) => setFilters((f) => ({ ...f, [kind]: [] })),
  };
}

export interface RecordFilterMenusProps {
  projects: readonly Project[];
  goals: readonly Goal[];
  clients: readonly { id: string; name: string }[];
  filters: RecordFilters;
  onToggle: (kind: Kind, id: string) => void;
  onClear: (kind: Kind) => void;
}

export function RecordFilterMenus({ projects, goals, clients, filters, onToggle, onClear }: RecordFilterMenusProps) {
  return (
    <>
      {projects.length > 0 && (
        <FilterDropdown
          label="Projects"
          icon={<Folder />}
          items={projects}
          selectedIds={filters.projectIds}
          getId={(p) => p.id}
          getName={(p) => p.name}
          getColor={(p) => p.tagColor || UNCOLORED_RECORD}
          onToggle={(id) => onToggle('projectIds', id)}
          onClear={() => onClear('projectIds')}
        />
      )}
      {goals.length > 0 && (
        <FilterDropdown
          label="Goals"
          icon={<Target />}
          items={goals}
          selectedIds={filters.goalIds}
          getId={(g) => g.id}
          getName={(g) => g.title ?? ''}
          getColor={(g) => g.tagColor || UNCOLORED_RECORD}
          onToggle={(id) => onToggle('goalIds', id)}
          onClear={() => onClear('goalIds')}
        />
      )}
      {clients.length > 0 && (
        <FilterDropdown
          label="Clients"
          icon={<Users />}
          items={clients}
          selectedIds={filters.clientIds}
          getId={(c) => c.id}
          getName={(c) => c.name}
          getColor={() => CLIENT_COLOR}
          onToggle={(id) => onToggle('clientIds', id)}
          onClear={() => onClear('clientIds')}
        />
      )}
    </>
  );
}
