// The start page: today's tasks, the goals-and-projects panel and the way to the
// day's review.
import { useQuery } from '@tanstack/react-query';
import dayjs from 'dayjs';
import { Lock } from 'lucide-react';
import { daysLeftInYear, weeksLeftInYear } from '../data/dates';
import { isDesktopApp } from '../data/host';
import { dayReviewQuery } from '../data/dayReviewKeys';
import { openGoalsQuery } from '../data/goalKeys';
import { openProjectsQuery } from '../data/projectKeys';
import { listState, readsTogether } from '../kit';
import { dayTasksInOrder } from './dayQueries';
import { DayPlan } from './DayPlan';
import { randomQuote } from './quotes';
import { useToday } from './useToday';

export function TodayPage() {
  const today = useToday();
  const projects = useQuery(openProjectsQuery());
  const goals = useQuery(openGoalsQuery());
  const tasks = useQuery(dayTasksInOrder(today));
  const review = useQuery(dayReviewQuery(today));
  const reviewed = Boolean(review.data?.data);
  const quote = randomQuote();
  // The panel's placeholder shows while its reads run (outside the desktop program also
  // while today's tasks are read, for its counts); in the desktop program, where reads
  // answer at once, only while a failed read is tried again.
  const desktop = isDesktopApp();
  const panelRead = readsTogether(projects, goals);
  const panelState = listState(desktop ? panelRead : { ...panelRead, isLoading: panelRead.isLoading || tasks.isLoading }, desktop);

  return (
    <main data-page="today" className="mx-auto flex w-full max-w-6xl flex-col gap-6 p-6">
      <header className="relative flex items-center justify-between gap-4">
        <h1 className="flex items-center gap-2 text-2xl font-bold">
          {dayjs(today).format('MMMM D, YYYY')}
          {reviewed && <Lock size={18} aria-label="Locked" />}
        </h1>
        <p data-testid="year-left" className="text-sm text-foreground/70 lg:absolute lg:left-1/2 lg:-translate-x-1/2">
          <b className="text-accent">{daysLeftInYear()}</b> days (<b className="text-accent">{weeksLeftInYear()}</b> weeks) left in the year
        </p>
      </header>
      <DayPlan
        day={today}
        reviewed={reviewed}
        tasks={tasks.data?.data ?? []}
        tasksRead={tasks}
        hasActiveFilters={false}
        reviewable
        openGoals={goals}
        openProjects={projects}
        panelGoals={goals.data ?? []}
        panelProjects={projects.data ?? []}
        panelState={panelState}
        panelError={panelRead.error}
      />
      <p data-testid="quote" className="pt-4 text-center text-xs text-foreground/40">
        {quote.text} ~ {quote.author}
      </p>
    </main>
  );
}
