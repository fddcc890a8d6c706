// Any day's page: the day's tasks narrowed by the filter menus, the panel, the
// previous and next day, and the way back to the calendar.
import { useQuery } from '@tanstack/react-query';
import dayjs from 'dayjs';
import { ArrowLeft, ChevronLeft, ChevronRight } from 'lucide-react';
import { useNavigate, useParams } from 'react-router';
import { isDayKey } from '../data/dates';
import { NotFoundPage } from '../shell/NotFoundPage';
import { allClientsQuery } from '../data/clientKeys';
import { dayReviewQuery } from '../data/dayReviewKeys';
import { goalsByIdsQuery, openGoalsQuery } from '../data/goalKeys';
import { openProjectsQuery, projectsByIdsQuery } from '../data/projectKeys';
import { readsTogether } from '../kit';
import { dayTasksInOrder } from './dayQueries';
import { DayPlan } from './DayPlan';
import { DayTitle } from './DayTitle';
import { useToday } from './useToday';
import { RecordFilterMenus, useRecordFilters } from './RecordFilterMenus';

export function DayPage() {
  const { date } = useParams();
  // A key that names no real day ("2026-02-31") would otherwise roll over into
  // another day; such a route shows not-found and reads nothing.
  if (!isDayKey(date)) {
    return (
      <main data-page="day" className="h-full">
        <NotFoundPage />
      </main>
    );
  }
  return <ValidDayPage day={date} />;
}

function ValidDayPage({ day }: { day: string }) {
  const navigate = useNavigate();
  const { filters, toggle, clear } = useRecordFilters();
  const { projectIds, goalIds, clientIds } = filters;

  const today = useToday();
  const projects = useQuery(openProjectsQuery());
  const goals = useQuery(openGoalsQuery());
  const clients = useQuery(allClientsQuery());
  const tasks = useQuery(dayTasksInOrder(day, { goalIds, projectIds, clientIds }));
  const review = useQuery(dayReviewQuery(day));
  const selectedGoals = useQuery(goalsByIdsQuery(goalIds));
  const selectedProjects = useQuery(projectsByIdsQuery(projectIds));

  const reviewed = Boolean(review.data?.data);
  const shown = tasks.data?.data ?? [];
  const openProjects = projects.data ?? [];
  const openGoals = goals.data ?? [];
  const allClients = clients.data ?? [];
  const hasActiveFilters = projectIds.length + goalIds.length + clientIds.length > 0;
  const shownDay = dayjs(day);
  // Day keys compare as text; today follows the clock, so the review opens at midnight.
  const notFuture = day <= today;
  const go = (offset: number) => void navigate(`/calendar/${shownDay.add(offset, 'day').format('YYYY-MM-DD')}`);
  const panelGoals = goalIds.length > 0 && selectedGoals.data ? selectedGoals.data : openGoals;
  const panelProjects = projectIds.length > 0 && selectedProjects.data ? selectedProjects.data : openProjects;
  // No placeholder on this page: the panel shows its cards, or the failure of a read.
  const panelRead = readsTogether(projects, goals, selectedGoals, selectedProjects);

  return (
    <main data-page="day" className="mx-auto flex w-full max-w-6xl flex-col gap-6 p-6">
      <header className="flex flex-wrap items-center justify-between gap-4">
        <button
          type="button"
          aria-label="Back to the calendar"
          onClick={() => void navigate('/calendar')}
          className="rounded-lg p-2 transition-colors hover:bg-accent-foreground/10"
        >
          <ArrowLeft size={20} aria-hidden="true" />
        </button>
        <div className="flex flex-wrap items-center gap-2">
          <RecordFilterMenus
            projects={openProjects}
            goals={openGoals}
            clients={allClients}
            filters={filters}
            onToggle={toggle}
            onClear={clear}
          />
          <button type="button" aria-label="Previous day" onClick={() => go(-1)} className="rounded-lg p-2 transition-colors hover:bg-accent-foreground/10">
            <ChevronLeft size={20} aria-hidden="true" />
          </button>
          <DayTitle day={shownDay} />
          <button type="button" aria-label="Next day" onClick={() => go(1)} className="rounded-lg p-2 transition-colors hover:bg-accent-foreground/10">
            <ChevronRight size={20} aria-hidden="true" />
          </button>
        </div>
      </header>
      <DayPlan
        day={day}
        reviewed={reviewed}
        tasks={shown}
        tasksRead={tasks}
        hasActiveFilters={hasActiveFilters}
        reviewable={notFuture}
        openGoals={goals}
        openProjects={projects}
        panelGoals={panelGoals}
        panelProjects={panelProjects}
        panelState={panelRead.isError ? 'failed' : 'shown'}
        panelError={panelRead.error}
      />
    </main>
  );
}
