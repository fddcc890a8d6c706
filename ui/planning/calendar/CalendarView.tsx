// The month calendar: which month is shown and what the filters select, for as
// long as the page is shown.
import { useState } from 'react';
import { listState, ReadFailure } from '../../kit';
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
  // The grid is drawn at once and fills in when the month has been read; while a
  // failed read is tried again it shows that it is loading, and a read that failed
  // shows its failure in the grid's place.
  const state = listState(content, true);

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
      {state === 'failed' ? (
        <ReadFailure what="This month" error={content.error} />
      ) : (
        <MonthGrid year={shown.year} month={shown.month} monthContent={content.data} loading={state === 'loading'} />
      )}
    </div>
  );
}
