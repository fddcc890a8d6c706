// The month calendar: which month is shown and what the filters select, for as
// long as the page is shown.
import { useState } from 'react';
import { CalendarHeader } from './CalendarHeader';
import { useCalendarFilterLists, useMonthContent } from './calendarQueries';
import { MonthGrid } from './MonthGrid';
import { shiftMonth } from './monthGrid';

const toggled = (ids: readonly string[], id: string) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]);

function currentMonth() {
  const now = new Date();
  return { year: now.getFullYear(), month: now.getMonth() };
}

export function CalendarView() {
  const [shown, setShown] = useState(currentMonth);
  const [projectIds, setProjectIds] = useState<readonly string[]>([]);
  const [goalIds, setGoalIds] = useState<readonly string[]>([]);
  const [clientIds, setClientIds] = useState<readonly string[]>([]);
  const { projects, goals, clients } = useCalendarFilterLists();
  const content = useMonthContent(shown.year, shown.month, { projectIds, goalIds, clientIds });

  return (
    <div className="flex flex-col gap-4">
      <CalendarHeader
        year={shown.year}
        month={shown.month}
        projects={projects}
        goals={goals}
        clients={clients}
        selectedProjectIds={projectIds}
        selectedGoalIds={goalIds}
        selectedClientIds={clientIds}
        onPrevMonth={() => setShown((s) => shiftMonth(s.year, s.month, -1))}
        onNextMonth={() => setShown((s) => shiftMonth(s.year, s.month, 1))}
        onToday={() => setShown(currentMonth())}
        onToggleProject={(id) => setProjectIds((ids) => toggled(ids, id))}
        onToggleGoal={(id) => setGoalIds((ids) => toggled(ids, id))}
        onToggleClient={(id) => setClientIds((ids) => toggled(ids, id))}
        onClearProjects={() => setProjectIds([])}
        onClearGoals={() => setGoalIds([])}
        onClearClients={() => setClientIds([])}
      />
      <MonthGrid year={shown.year} month={shown.month} monthContent={content.data} />
    </div>
  );
}
