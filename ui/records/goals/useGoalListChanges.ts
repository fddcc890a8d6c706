// Completion toggles and deletions of the goals page: the list on screen changes
// first, the write follows; a write that fails puts the list back, and afterwards
// every goal list is read again.
import { useQueryClient } from '@tanstack/react-query';
import { deleteGoal, goalKeys, toggleGoalCompleted, type Goal, type ServiceResult, type StoredKey } from '../../data';

export function useGoalListChanges(listKey: StoredKey<'goals'>) {
  const queryClient = useQueryClient();

  async function optimistic(change: (list: Goal[]) => Goal[], write: () => Promise<ServiceResult<never>>) {
    await queryClient.cancelQueries({ queryKey: goalKeys.all });
    const snapshot = queryClient.getQueryData(listKey);
    if (snapshot) queryClient.setQueryData(listKey, change(snapshot));
    try {
      const result = await write();
      if (result.error !== undefined && snapshot) queryClient.setQueryData(listKey, snapshot);
    } catch (failure) {
      console.error('Goal change failed', failure);
      if (snapshot) queryClient.setQueryData(listKey, snapshot);
    } finally {
      void queryClient.invalidateQueries({ queryKey: goalKeys.all });
    }
  }

  return {
    toggle: (id: string, completed: boolean) =>
      optimistic(
        (list) => list.map((goal) => (goal.id === id ? { ...goal, isCompleted: completed } : goal)),
        () => toggleGoalCompleted(id, completed),
      ),
    remove: (id: string) =>
      optimistic(
        (list) => list.filter((goal) => goal.id !== id),
        () => deleteGoal(id),
      ),
  };
}
