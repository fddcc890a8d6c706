// Query keys of task lists. Every key begins with "tasks", so invalidating ["tasks"]
// reaches every day's lists, and ["tasks", day] every list of one day, filtered or not.
export const taskKeys = {
  all: ['tasks'] as const,
  /** The whole list of one day, in stored order. */
  day: (dayKey: string) => ['tasks', dayKey] as const,
  /** One day narrowed by the day page's filter menus. */
  dayFiltered: (
    dayKey: string,
    goalIds: readonly string[],
    projectIds: readonly string[],
    clientIds: readonly string[],
  ) => ['tasks', dayKey, goalIds, projectIds, clientIds] as const,
};
