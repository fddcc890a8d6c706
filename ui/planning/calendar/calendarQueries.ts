// What the calendar reads: the month's content under its own key per month and
// selection, and the three lists its filter menus offer. The month content is
// never invalidated by a write; the cache's defaults read it again whenever the
// page is shown.
import { useQuery } from '@tanstack/react-query';
import {
  clientKeys,
  getClients,
  getGoals,
  getMonthContent,
  getProjects,
  goalKeys,
  monthKeys,
  projectKeys,
  type ServiceResult,
} from '../../data';

export interface MonthSelection {
  projectIds: readonly string[];
  goalIds: readonly string[];
  clientIds: readonly string[];
}

/** A list read's data; a failure reported as a value fails the query. */
async function listOf<T>(read: Promise<ServiceResult<T[]>>): Promise<T[]> {
  const result = await read;
  if (result.error !== undefined) throw new Error(result.error);
  return result.data ?? [];
}

export function useMonthContent(year: number, month: number, { projectIds, goalIds, clientIds }: MonthSelection) {
  return useQuery({
    queryKey: monthKeys.month(year, month, projectIds, goalIds, clientIds),
    queryFn: () => getMonthContent(year, month, { projectIds, goalIds, clientIds }),
  });
}

/** Every project, goal and client; a list that cannot be read counts as empty. */
export function useCalendarFilterLists() {
  const projects = useQuery({ queryKey: projectKeys.all, queryFn: () => listOf(getProjects()) });
  const goals = useQuery({ queryKey: goalKeys.all, queryFn: () => listOf(getGoals()) });
  const clients = useQuery({ queryKey: clientKeys.all, queryFn: () => listOf(getClients()) });
  return { projects: projects.data ?? [], goals: goals.data ?? [], clients: clients.data ?? [] };
}
