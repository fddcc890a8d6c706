import { PROJECT_STATUS } from './dates';
import { getProject, getProjects, getProjectsByIds } from './projectsService';
import { listOf, oneOf, storedKey, storedQuery } from './storedKeys';

// Query keys of project lists. Every key begins with "projects" and holds the list
// itself, so invalidating ["projects"] reaches all of them. The open projects (active
// and ideation, shown beside a day) have an entry of their own, apart from the full
// list and the projects page's lists.
export const projectKeys = {
  /** Every project, completed ones too. */
  all: storedKey('projects'),
  /** Active and ideation projects. */
  open: () => storedKey('projects', 'open'),
  /** The projects page: the raw debounced search and the status tab's value. */
  list: (search: string, status: string) => storedKey('projects', search, status),
  byIds: (ids: readonly string[]) => storedKey('projectsByIds', ids),
  /** One project, read beside the lists while its edit dialog is open (apart from "projects"). */
  byId: (id: string) => storedKey('project', id),
};

/** The projects page's read. */
export const projectListQuery = (search: string, status: string) =>
  storedQuery(projectKeys.list(search, status), () => listOf(getProjects({ search, status })));

/** Active and ideation projects. */
export const openProjectsQuery = () =>
  storedQuery(projectKeys.open(), () => listOf(getProjects({ status: [PROJECT_STATUS.ACTIVE, PROJECT_STATUS.IDEATION] })));

/** Every project, completed ones too (the link field, the calendar's filter). */
export const allProjectsQuery = () => storedQuery(projectKeys.all, () => listOf(getProjects()));

/** The projects a day page's filter names. */
export const projectsByIdsQuery = (ids: readonly string[]) =>
  storedQuery(projectKeys.byIds(ids), () => listOf(getProjectsByIds(ids)), { enabled: ids.length > 0 });

/** One project, or null when it is no longer stored; a failed read fails (and is not retried). */
export const projectByIdQuery = (id: string) => storedQuery(projectKeys.byId(id), () => oneOf(getProject(id)), { retry: false });
