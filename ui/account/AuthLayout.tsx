// The frame of the sign-in and sign-up pages: the calendar preview on the left
// (wide windows only), and on the right the way back, the theme switch and the form.
import { ArrowLeft } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { isDesktopApp } from '../data';
import { Button } from '../kit';
import { ThemeSwitcher } from '../shell/appearance/ThemeSwitcher';
import { useTheme } from '../shell/appearance/theme';

function CalendarPreview() {
  const { isDark } = useTheme();
  const src = isDark ? '/vantrelCalendar_dark.png' : '/vantrelCalendar_light.png';
  // A picture that is missing shows nothing rather than a broken image.
  const [missing, setMissing] = useState<string | null>(null);
  if (missing === src) return null;
  return (
    <img
      src={src}
      alt="Vantrel calendar preview"
      onError={() => setMissing(src)}
      className="w-[85%] max-w-2xl rotate-3 rounded-2xl border border-foreground/10 shadow-2xl transition-shadow duration-300 hover:shadow-[0_35px_60px_-15px_rgba(0,0,0,0.45)]"
    />
  );
}

export function AuthLayout({ page, children }: { page: string; children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <main data-page={page} className="flex h-screen w-screen overflow-hidden bg-background text-foreground">
      <aside className="relative hidden w-[55%] items-center justify-center overflow-hidden bg-gradient-to-br from-accent/15 via-transparent to-accent-foreground/15 lg:flex">
        <CalendarPreview />
        <div className="absolute bottom-8 left-8">
          <p className="text-2xl font-bold">Vantrel</p>
          <p className="text-sm text-foreground/50">Never lose track of the big picture.</p>
        </div>
      </aside>
      <section className="flex min-w-0 flex-1 flex-col">
        <div className="flex items-center justify-between p-4">
          {isDesktopApp() ? (
            <Button variant="ghost" onClick={() => void navigate('/settings')} className="flex items-center gap-2">
              <ArrowLeft size={16} aria-hidden="true" />
              Back to app
            </Button>
          ) : (
            <span />
          )}
          <ThemeSwitcher />
        </div>
        <div className="flex flex-1 items-center justify-center p-6">
          <div className="w-full max-w-sm">{children}</div>
        </div>
      </section>
    </main>
  );
}

/** The error of a submitted form, above its button. */
export function FormError({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" className="text-sm text-red-500">
      {text}
    </p>
  );
}
