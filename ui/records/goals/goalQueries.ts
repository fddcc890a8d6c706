// Reading goal lists into the cache. Every goal entry holds the list itself; a
// failure result reads as an empty list.
import { getGoals, goalKeys, type Goal, type GoalListFilter } from '../../data';

export function goalListQuery(filter: GoalListFilter) {
  return {
    queryKey: goalKeys.list(filter),
    queryFn: async (): Promise<Goal[]> => (await getGoals(filter)).data ?? [],
  };
}
