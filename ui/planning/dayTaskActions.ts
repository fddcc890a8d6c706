// What a day's task list does to its tasks: reorder (shown at once, saved in the
// background), and the optimistic completion change and delete.
import type { QueryClient } from '@tanstack/react-query';
import type { TaskOfDay } from '../data/records';
import type { ServiceResult } from '../data/serviceResult';
import { taskKeys } from '../data/taskKeys';
import { deleteTask, toggleTaskCompleted } from '../data/tasksService';
import { tellUnsaved } from '../kit/unsavedChanges';
import { sortByOrder } from './dayOrder';
import { dayChangeBegins, dayChangeEnded, type Reread } from './dayChanges';
import { saveDayOrder } from './dayOrderSaves';
import type { DayTasksResult } from '../data/taskKeys';

type ListChange = (tasks: TaskOfDay[]) => TaskOfDay[];

/** Applies `change` to every cached list of the day (filtered or not). */
function changeDayLists(client: QueryClient, day: string, change: ListChange) {
  client.setQueriesData<DayTasksResult>({ queryKey: taskKeys.day(day) }, (old) =>
    old?.data ? { data: change(old.data) } : old,
  );
}

/** The ids of the shown tasks in their new order: every list of the day takes it at once, then it is saved. */
export function reorderDay(client: QueryClient, day: string, ids: readonly string[]) {
  void client.cancelQueries({ queryKey: taskKeys.day(day) });
  changeDayLists(client, day, (tasks) => sortByOrder(tasks, ids));
  void saveDayOrder(client, day, ids);
}

/**
 * An optimistic change: task reads in flight are cancelled, the lists change at
 * once, a thrown failure puts them back, and `reread` is read afresh after the
 * call either way (so a failure returned as a value shows too), once no other
 * change of the day is still being written. A change that was not stored, either
 * way, is told to the user: the list alone would undo it without a word.
 */
async function optimistic(
  client: QueryClient,
  day: string,
  change: ListChange,
  call: () => Promise<ServiceResult<unknown>>,
  reread: Reread,
) {
  dayChangeBegins(day);
  try {
    await client.cancelQueries({ queryKey: taskKeys.all });
    const kept = client.getQueriesData<DayTasksResult>({ queryKey: taskKeys.day(day) });
    changeDayLists(client, day, change);
    try {
      const result = await call();
      if (result.error !== undefined) {
        console.error('Changing the task failed', result.error);
        tellUnsaved();
      }
    } catch (failure) {
      for (const [key, data] of kept) client.setQueryData(key, data);
      console.error('Changing the task failed', failure);
      tellUnsaved();
    }
  } finally {
    await dayChangeEnded(client, day, reread);
  }
}

export function toggleDayTask(client: QueryClient, day: string, id: string, completed: boolean) {
  const flag = completed ? 1 : 0;
  return optimistic(
    client,
    day,
    (tasks) => tasks.map((task) => (task.id === id ? { ...task, completed: flag } : task)),
    () => toggleTaskCompleted(id, completed),
    'allTasks',
  );
}

export function deleteDayTask(client: QueryClient, day: string, id: string) {
  return optimistic(
    client,
    day,
    (tasks) => tasks.filter((task) => task.id !== id),
    () => deleteTask(id),
    'day',
  );
}
