import type { TaskOfDay } from './records';
import type { ServiceResult } from './serviceResult';
import { listOf, oneOf, storedKey, storedQuery } from './storedKeys';
import { getTaskById, getTasksByDate } from './tasksService';

// Query keys of task lists. Every key begins with "tasks" and holds a read's result,
// so invalidating ["tasks"] reaches every day's lists, and ["tasks", day] every list
// of one day, filtered or not. A read that fails throws (ReadError): only `{ data }`
// is ever stored.
export type DayTasksResult = ServiceResult<TaskOfDay[]>;

export interface DayFilters {
  goalIds: readonly string[];
  projectIds: readonly string[];
  clientIds: readonly string[];
}

export const taskKeys = {
  all: storedKey('tasks'),
  /** The whole list of one day, in stored order. */
  day: (dayKey: string) => storedKey('tasks', dayKey),
  /** One day narrowed by the day page's filter menus. */
  dayFiltered: (dayKey: string, { goalIds, projectIds, clientIds }: DayFilters) =>
    storedKey('tasks', dayKey, goalIds, projectIds, clientIds),
  /** One task, read beside the day's list while its edit dialog is open (apart from "tasks"). */
  byId: (id: string) => storedKey('task', id),
};

const NO_IDS: readonly string[] = [];

type Arrange = (tasks: TaskOfDay[]) => TaskOfDay[];
const asStored: Arrange = (tasks) => tasks;

/**
 * The tasks of a day, with the day page's filters when given. `arrange` orders the
 * tasks of a successful read before they are stored (the day's lists lay a reorder
 * whose saves are still running over the stored order).
 */
export function dayTasksQuery(day: string, filters?: DayFilters, arrange: Arrange = asStored) {
  return storedQuery(
    filters ? taskKeys.dayFiltered(day, filters) : taskKeys.day(day),
    async (): Promise<DayTasksResult> => {
      const tasks = await listOf(
        getTasksByDate({
          date: day,
          goalsIds: filters?.goalIds ?? NO_IDS,
          projectIds: filters?.projectIds ?? NO_IDS,
          clientIds: filters?.clientIds ?? NO_IDS,
        }),
      );
      return { data: arrange(tasks) };
    },
    { enabled: day !== '' },
  );
}

/** One task, or null when it is no longer stored; a failed read fails (and is not retried). */
export const taskByIdQuery = (id: string) => storedQuery(taskKeys.byId(id), () => oneOf(getTaskById(id)), { retry: false });
