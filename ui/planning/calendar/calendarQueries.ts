// What the calendar reads: the month's content under its own key per month and
// selection, and the three lists its filter menus offer. The month content is
// never invalidated by a write; the cache's defaults read it again whenever the
// page is shown.
import { useQuery } from '@tanstack/react-query';
import { getMonthContent, monthKeys } from '../../data';
import { allGoalsQuery, allProjectsQuery, clientsQuery } from '../dayQueries';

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

/** Every project, goal and client; a list that cannot be read counts as empty. */
export function useCalendarFilterLists() {
  const projects = useQuery(allProjectsQuery());
  const goals = useQuery(allGoalsQuery());
  const clients = useQuery(clientsQuery());
  return { projects: projects.data?.data ?? [], goals: goals.data?.data ?? [], clients: clients.data?.data ?? [] };
}
