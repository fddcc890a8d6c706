import { getGoals } from './goalsService';
import type { Goal } from './records';

// Query keys of goal lists. Every key begins with "goals", so invalidating ["goals"]
// reaches all of them. The open goals (shown beside a day) are the goals page's
// "Active" list without a search, so both share one entry; completed goals never
// reach it.
export interface GoalListFilter {
  isCompleted: boolean | null;
  /** The trimmed search text, or null when there is none. */
  search: string | null;
}

export const goalKeys = {
  /** Every goal, completed ones too. */
  all: ['goals'] as const,
  list: (filter: GoalListFilter) => ['goals', filter] as const,
  open: () => ['goals', { isCompleted: false, search: null }] as const,
  byIds: (ids: readonly string[]) => ['goalsByIds', ids] as const,
};

/**
 * The read of one goal list: every goal entry holds the list itself, and a failure
 * result reads as an empty list. Pages sharing an entry read it the same way.
 */
export function goalListQuery(filter: GoalListFilter) {
  return {
    queryKey: goalKeys.list(filter),
    queryFn: async (): Promise<Goal[]> => (await getGoals(filter)).data ?? [],
  };
}
