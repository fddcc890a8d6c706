// A day's tasks as the day's lists show them. The cache holds the read's result in
// stored order; while saves of a reorder of the day are pending, the lists show the
// pending order instead (a read that ends meanwhile still brings the stored one).
import { dayTasksQuery, type DayFilters, type DayTasksResult } from '../data/taskKeys';
import { sortByOrder } from './dayOrder';
import { pendingOrder } from './dayOrderSaves';

export type { DayTasksResult, DayFilters };

export function dayTasksInOrder(day: string, filters?: DayFilters) {
  return {
    ...dayTasksQuery(day, filters),
    select: (result: DayTasksResult): DayTasksResult => {
      const order = pendingOrder(day);
      return result.data && order ? { data: sortByOrder(result.data, order) } : result;
    },
  };
}
