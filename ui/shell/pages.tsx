// The pages the routes lead to. Each is a plain stand-in until its own page is
// built; the routes and the gating around them are final.
import { useParams } from 'react-router';

function PageFrame({ page, title, detail }: { page: string; title: string; detail?: string | undefined }) {
  return (
    <main data-page={page} className="flex flex-col gap-2 p-6">
      <h1 className="text-2xl font-bold">{title}</h1>
      {detail !== undefined && <p className="text-foreground/60">{detail}</p>}
    </main>
  );
}

export { TodayPage } from '../planning';
export { CalendarPage } from '../planning/calendar/CalendarPage';
export { DayPage } from '../planning';
export { EndOfDayReviewPage } from '../planning/review/EndOfDayReviewPage';
export const GoalsPage = () => <PageFrame page="goals" title="Goals" />;
export const ProjectsPage = () => <PageFrame page="projects" title="Projects" />;
export const ClientsPage = () => <PageFrame page="clients" title="Clients" />;
export { LoginPage, SettingsPage, SignupPage } from '../account';
