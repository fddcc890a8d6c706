import { getGoals, getGoalsByIds } from './goalsService';
import { listOf, oneOf, storedKey, storedQuery } from './storedKeys';

// Query keys of goal lists. Every key begins with "goals" and holds the list itself,
// so invalidating ["goals"] reaches all of them. The open goals (shown beside a day)
// are the goals page's "Active" list without a search, so both share one entry;
// completed goals never reach it.
export interface GoalListFilter {
  isCompleted: boolean | null;
  /** The trimmed search text, or null when there is none. */
  search: string | null;
}

const OPEN: GoalListFilter = { isCompleted: false, search: null };

export const goalKeys = {
  /** Every goal, completed ones too. */
  all: storedKey('goals'),
  list: (filter: GoalListFilter) => storedKey('goals', { isCompleted: filter.isCompleted, search: filter.search }),
  open: () => goalKeys.list(OPEN),
  byIds: (ids: readonly string[]) => storedKey('goalsByIds', ids),
  /** One goal, read beside the lists while its edit dialog is open (apart from "goals"). */
  byId: (id: string) => storedKey('goal', id),
};

/** One goal list. */
export const goalListQuery = (filter: GoalListFilter) => storedQuery(goalKeys.list(filter), () => listOf(getGoals(filter)));

/** Goals not completed. */
export const openGoalsQuery = () => goalListQuery(OPEN);

/** Every goal, completed ones too (the link field, the calendar's filter). */
export const allGoalsQuery = () => storedQuery(goalKeys.all, () => listOf(getGoals()));

/** The goals a day page's filter names. */
export const goalsByIdsQuery = (ids: readonly string[]) =>
  storedQuery(goalKeys.byIds(ids), () => listOf(getGoalsByIds(ids)), { enabled: ids.length > 0 });

/** One goal, or null when it is no longer stored; a failed read fails (and is not retried). */
export const goalByIdQuery = (id: string) => storedQuery(goalKeys.byId(id), () => oneOf(getGoalsByIds([id])), { retry: false });
