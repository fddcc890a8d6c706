// What the calendar reads: the month's content under its own key per month and
// selection, and the three lists its filter menus offer. The month content is
// never invalidated by a write; the cache's defaults read it again whenever the
// page is shown.
import { useQuery } from '@tanstack/react-query';
import { allClientsQuery, allGoalsQuery, allProjectsQuery, monthContentQuery, type MonthSelection } from '../../data';

export type { MonthSelection };

export function useMonthContent(year: number, month: number, selection: MonthSelection) {
  return useQuery(monthContentQuery(year, month, selection));
}

/** Every project, goal and client; a list that cannot be read counts as empty. */
export function useCalendarFilterLists() {
  const projects = useQuery(allProjectsQuery());
  const goals = useQuery(allGoalsQuery());
  const clients = useQuery(allClientsQuery());
  return { projects: projects.data ?? [], goals: goals.data ?? [], clients: clients.data ?? [] };
}
