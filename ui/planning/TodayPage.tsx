// The start page: today's tasks, the goals-and-projects panel and the way to the
// day's review.
import { useQuery } from '@tanstack/react-query';
import dayjs from 'dayjs';
import { Lock } from 'lucide-react';
import { useState } from 'react';
import { daysLeftInYear, weeksLeftInYear } from '../data/dates';
import { isDesktopApp } from '../data/host';
import { AddTaskModal } from './AddTaskModal';
import { AddStandaloneButton, DayColumns, LockedNotice, ReviewButton, showsDirection } from './DayFrame';
import { dayReviewQuery, dayTasksQuery, openGoalsQuery, openProjectsQuery } from './dayQueries';
import { DayTaskList } from './DayTaskList';
import { DirectionCard } from './DirectionCard';
import { GoalsProjectsPanel } from './GoalsProjectsPanel';
import { LockedDaySummary } from './LockedDaySummary';
import { PanelSkeleton } from './PanelSkeleton';
import { randomQuote } from './quotes';

export function TodayPage() {
  const [adding, setAdding] = useState(false);
  const now = dayjs();
  const today = now.format('YYYY-MM-DD');
  const projects = useQuery(openProjectsQuery());
  const goals = useQuery(openGoalsQuery());
  const tasks = useQuery(dayTasksQuery(today));
  const review = useQuery(dayReviewQuery(today));
  const reviewed = Boolean(review.data?.data);
  const todayTasks = tasks.data?.data ?? [];
  const loading = !isDesktopApp() && (projects.isLoading || goals.isLoading || tasks.isLoading);
  const quote = randomQuote();
  const days = daysLeftInYear();
  const weeks = weeksLeftInYear();

  return (
    <main data-page="today" className="mx-auto flex w-full max-w-6xl flex-col gap-6 p-6">
      <header className="relative flex items-center justify-between gap-4">
        <h1 className="flex items-center gap-2 text-2xl font-bold">
          {now.format('MMMM D, YYYY')}
          {reviewed && <Lock size={18} aria-label="Locked" />}
        </h1>
        <p data-testid="year-left" className="text-sm text-foreground/70 lg:absolute lg:left-1/2 lg:-translate-x-1/2">
          <b className="text-accent">{days}</b> days (<b className="text-accent">{weeks}</b> weeks) left in the year
        </p>
      </header>
      {reviewed && <LockedNotice />}
      <DayColumns
        left={
          reviewed ? (
            <LockedDaySummary dateParam={today} />
          ) : (
            <>
              <DayTaskList dateParam={today} tasks={todayTasks} isLoading={tasks.isLoading} hasActiveFilters={false} />
              {todayTasks.length > 0 && <ReviewButton day={today} />}
            </>
          )
        }
        right={
          <>
            {showsDirection(goals, projects) && <DirectionCard />}
            {loading ? (
              <PanelSkeleton />
            ) : (
              <GoalsProjectsPanel
                dateParam={today}
                goals={goals.data?.data ?? []}
                projects={projects.data?.data ?? []}
                tasks={todayTasks}
                isLocked={reviewed}
              />
            )}
            {!reviewed && <AddStandaloneButton onClick={() => setAdding(true)} />}
          </>
        }
      />
      <p data-testid="quote" className="pt-4 text-center text-xs text-foreground/40">
        {quote.text} ~ {quote.author}
      </p>
      {adding && <AddTaskModal dateParam={today} isOpen onClose={() => setAdding(false)} linkedTo={null} />}
    </main>
  );
}
