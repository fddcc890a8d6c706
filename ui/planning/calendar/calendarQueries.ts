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
} from '../../data';

export interface MonthSelection {
  projectIds: readonly string[];
  goalIds: readonly string[];
  clientIds: readonly string[];
}

export function useMonthContent(year: number, month: number, { projectIds, goalIds, clientIds }: MonthSelection) {
  return useQuery({
    queryKey: monthKeys.month(year, month, projectIds, goalIds, clientIds),
    queryFn: () => getMonthContent(year, month, { projectIds, goalIds, clientIds }),
  });
}

/**
 * Every project, goal and client. The cache holds the service results under the
 * keys the other pages share; a list that cannot be read counts as empty.
 */
export function useCalendarFilterLists() {
  const projects = useQuery({ queryKey: projectKeys.all, queryFn: () => getProjects() });
  const goals = useQuery({ queryKey: goalKeys.all, queryFn: () => getGoals() });
  const clients = useQuery({ queryKey: clientKeys.all, queryFn: () => getClients() });
  return { projects: projects.data?.data ?? [], goals: goals.data?.data ?? [], clients: clients.data?.data ?? [] };
}
