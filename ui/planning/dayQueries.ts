// The reads of the day pages, each under its shared query key. The cache holds the
// service result; a failure result reads as no data. Reads of a day's tasks show a
// reorder whose saves are still running in its pending order.
import { queryOptions } from '@tanstack/react-query';
import { PROJECT_STATUS } from '../data/dates';
import { dayReviewKeys } from '../data/dayReviewKeys';
import { getDayReview } from '../data/dayReviewsService';
import { clientKeys } from '../data/clientKeys';
import { getClients } from '../data/clientsService';
import { goalKeys } from '../data/goalKeys';
import { getGoals, getGoalsByIds } from '../data/goalsService';
import { projectKeys } from '../data/projectKeys';
import { getProjects, getProjectsByIds } from '../data/projectsService';
import type { TaskOfDay } from '../data/records';
import type { ServiceResult } from '../data/serviceResult';
import { taskKeys } from '../data/taskKeys';
import { getTasksByDate } from '../data/tasksService';
import { sortByOrder } from './dayOrder';
import { pendingOrder } from './dayOrderSaves';

export type DayTasksResult = ServiceResult<TaskOfDay[]>;

export interface DayFilters {
  goalIds: readonly string[];
  projectIds: readonly string[];
  clientIds: readonly string[];
}

const NO_IDS: readonly string[] = [];

/** The tasks of a day, with the day page's filters when given. */
export function dayTasksQuery(day: string, filters?: DayFilters) {
  return queryOptions({
    queryKey: filters
      ? taskKeys.dayFiltered(day, filters.goalIds, filters.projectIds, filters.clientIds)
      : taskKeys.day(day),
    queryFn: async (): Promise<DayTasksResult> => {
      const result = await getTasksByDate({
        date: day,
        goalsIds: filters?.goalIds ?? NO_IDS,
        projectIds: filters?.projectIds ?? NO_IDS,
        clientIds: filters?.clientIds ?? NO_IDS,
      });
      const order = pendingOrder(day);
      return result.data && order ? { data: sortByOrder(result.data, order) } : result;
    },
    enabled: day !== '',
  });
}

export const dayReviewQuery = (day: string) =>
  queryOptions({ queryKey: dayReviewKeys.day(day), queryFn: () => getDayReview(day), enabled: day !== '' });

/** Goals not completed. */
export const openGoalsQuery = () => queryOptions({ queryKey: goalKeys.open(), queryFn: () => getGoals({ isCompleted: false, search: null }) });

/** Active and ideation projects. */
export const openProjectsQuery = () =>
  queryOptions({
    queryKey: projectKeys.open(),
    queryFn: () => getProjects({ status: [PROJECT_STATUS.ACTIVE, PROJECT_STATUS.IDEATION] }),
  });

/** Every goal and every project, completed ones too (the link field). */
export const allGoalsQuery = () => queryOptions({ queryKey: goalKeys.all, queryFn: () => getGoals() });
export const allProjectsQuery = () => queryOptions({ queryKey: projectKeys.all, queryFn: () => getProjects() });

export const goalsByIdsQuery = (ids: readonly string[]) =>
  queryOptions({ queryKey: goalKeys.byIds(ids), queryFn: () => getGoalsByIds(ids), enabled: ids.length > 0 });
export const projectsByIdsQuery = (ids: readonly string[]) =>
  queryOptions({ queryKey: projectKeys.byIds(ids), queryFn: () => getProjectsByIds(ids), enabled: ids.length > 0 });

export const clientsQuery = () => queryOptions({ queryKey: clientKeys.all, queryFn: () => getClients() });
