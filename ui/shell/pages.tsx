// The pages the routes lead to; the routes and the gating around them are in
// ShellRoutes.
export { TodayPage, DayPage } from '../planning';
export { CalendarPage } from '../planning/calendar/CalendarPage';
export { EndOfDayReviewPage } from '../planning/review/EndOfDayReviewPage';
export { GoalsPage, ProjectsPage, ClientsPage } from '../records';
export { LoginPage, SettingsPage, SignupPage } from '../account';
