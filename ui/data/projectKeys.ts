import { getProjects } from './projectsService';
import type { Project } from './records';

// Query keys of project lists. Every key begins with "projects", so invalidating
// ["projects"] reaches all of them. The open projects (active and ideation, shown
// beside a day) have an entry of their own, apart from the full list.
export const projectKeys = {
  /** Every project, completed ones too. */
  all: ['projects'] as const,
  /** Active and ideation projects. */
  open: () => ['projects', 'open'] as const,
  /** The projects page: the raw debounced search and the status tab's value. */
  list: (search: string, status: string) => ['projects', search, status] as const,
  byIds: (ids: readonly string[]) => ['projectsByIds', ids] as const,
};

/** The projects page's read: the entry holds the list itself; a failure result reads as empty. */
export function projectListQuery(search: string, status: string) {
  return {
    queryKey: projectKeys.list(search, status),
    queryFn: async (): Promise<Project[]> => (await getProjects({ search, status })).data ?? [],
  };
}
