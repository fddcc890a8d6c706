// The pages the routes lead to. Each is a plain stand-in until its own page is
// built; the routes and the gating around them are final.
import { FontPicker } from './appearance/FontPicker';
import { PalettePicker } from './appearance/PalettePicker';
import { ThemeSwitcher } from './appearance/ThemeSwitcher';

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
export { GoalsPage, ProjectsPage, ClientsPage } from '../records';
export function SettingsPage() {
  return (
    <main data-page="settings" className="flex flex-col gap-4 p-6">
      <h1 className="text-2xl font-bold">Settings</h1>
      <section aria-label="Appearance" className="flex max-w-xl flex-col gap-3">
        <h2 className="font-semibold">Appearance</h2>
        <ThemeSwitcher />
        <PalettePicker />
        <FontPicker />
      </section>
    </main>
  );
}
export const LoginPage = () => <PageFrame page="login" title="Sign in" />;
export const SignupPage = () => <PageFrame page="signup" title="Sign up" />;
