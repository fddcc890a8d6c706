// The reads of a day's tasks as the day's lists show them: while saves of a reorder of
// the day are pending, a read that ends meanwhile is stored in the pending order, so
// the lists never jump back to the order being replaced.
import type { TaskOfDay } from '../data/records';
import { dayTasksQuery, type DayFilters, type DayTasksResult } from '../data/taskKeys';
import { sortByOrder } from './dayOrder';
import { pendingOrder } from './dayOrderSaves';

export type { DayTasksResult, DayFilters };

export function dayTasksInOrder(day: string, filters?: DayFilters) {
  return dayTasksQuery(day, filters, (tasks: TaskOfDay[]) => {
    const order = pendingOrder(day);
    return order ? sortByOrder(tasks, order) : tasks;
  });
}
