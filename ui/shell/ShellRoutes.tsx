import { Route, Routes } from 'react-router';
import { NotFoundPage } from './NotFoundPage';
import { CalendarPage, ClientsPage, DayPage, EndOfDayReviewPage, GoalsPage, ProjectsPage, SettingsPage, TodayPage } from './pages';

/** The pages inside the top bar's frame. Matching ignores letter case and trailing slashes. */
export function ShellRoutes() {
  return (
    <Routes>
      <Route path="/" element={<TodayPage />} />
      <Route path="/calendar" element={<CalendarPage />} />
      <Route path="/calendar/:date" element={<DayPage />} />
      <Route path="/calendar/:date/review" element={<EndOfDayReviewPage />} />
      <Route path="/goals" element={<GoalsPage />} />
      <Route path="/projects" element={<ProjectsPage />} />
      <Route path="/clients" element={<ClientsPage />} />
      <Route path="/settings" element={<SettingsPage />} />
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
