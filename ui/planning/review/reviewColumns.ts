// The transfer board's two columns of unfinished task ids, and how they follow
// the day's task list: ticked-off and vanished tasks leave, new or ticked-back
// tasks join the end of "today", and the order the user made is otherwise kept.

export const TRANSFER_GROUPS = ['today', 'tomorrow'] as const;
export type TransferGroup = (typeof TRANSFER_GROUPS)[number];

export type TransferColumns = Readonly<Record<TransferGroup, readonly string[]>>;

export const EMPTY_COLUMNS: TransferColumns = { today: [], tomorrow: [] };

interface ListedTask {
  id: string;
  completed: unknown;
}

/** Whether a task's flag (0/1 locally, a boolean from the hosted backend) says done. */
export const isCompleted = (task: Pick<ListedTask, 'completed'>) => task.completed === true || task.completed === 1;

/** The columns in step with `tasks`; the same object when nothing changed. */
export function syncColumns(columns: TransferColumns, tasks: readonly ListedTask[]): TransferColumns {
  const unfinished = tasks.filter((task) => !isCompleted(task)).map((task) => task.id);
  const open = new Set(unfinished);
  const today = columns.today.filter((id) => open.has(id));
  const tomorrow = columns.tomorrow.filter((id) => open.has(id));
  const placed = new Set([...today, ...tomorrow]);
  const added = unfinished.filter((id) => !placed.has(id));
  if (added.length === 0 && today.length === columns.today.length && tomorrow.length === columns.tomorrow.length) return columns;
  return { today: [...today, ...added], tomorrow };
}
