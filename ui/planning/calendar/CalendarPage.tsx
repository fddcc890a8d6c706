import { CalendarView } from './CalendarView';

/** The month calendar at /calendar. */
export function CalendarPage() {
  return (
    <main data-page="calendar" className="p-6">
      <CalendarView />
    </main>
  );
}
