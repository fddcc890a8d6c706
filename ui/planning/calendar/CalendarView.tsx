// The month calendar: which month is shown and what the filters select, for as
// long as the page is shown.
import { useState } from 'react';
import { useRecordFilters } from '../RecordFilterMenus';
import { CalendarHeader } from './CalendarHeader';
import { useCalendarFilterLists, useMonthContent } from './calendarQueries';
import { MonthGrid } from './MonthGrid';
import { shiftMonth } from './monthGrid';

function currentMonth() {
  const now = new Date();
  return { year: now.getFullYear(), month: now.getMonth() };
}

export function CalendarView() {
  const [shown, setShown] = useState(currentMonth);
  const { filters, toggle, clear } = useRecordFilters();
  const { projects, goals, clients } = useCalendarFilterLists();
  const content = useMonthContent(shown.year, shown.month, filters);

  return (
    <div className="flex flex-col gap-4">
      <CalendarHeader
        year={shown.year}
        month={shown.month}
        projects={projects}
        goals={goals}
        clients={clients}
        filters={filters}
        onToggleFilter={toggle}
        onClearFilter={clear}
        onPrevMonth={() => setShown((s) => shiftMonth(s.year, s.month, -1))}
        onNextMonth={() => setShown((s) => shiftMonth(s.year, s.month, 1))}
        onToday={() => setShown(currentMonth())}
      />
      <MonthGrid year={shown.year} month={shown.month} monthContent={content.data} />
    </div>
  );
}
