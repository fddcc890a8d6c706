// Shown beside a day while there is no open goal and no open project.
import { Folder, Target } from 'lucide-react';
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';

function DirectionButton({ to, look, children }: { to: string; look: string; children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <button
      type="button"
      onClick={() => void navigate(to)}
      className={`flex flex-1 items-center justify-center gap-2 rounded-lg px-3 py-2 text-sm font-medium transition-colors ${look}`}
    >
      {children}
    </button>
  );
}

export function DirectionCard() {
  return (
    <section aria-label="Set your direction" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">Goals & Projects</h2>
      <div className="flex flex-col gap-3 rounded-xl border border-foreground/10 p-5">
        <h3 className="font-semibold">Set your direction</h3>
        <p className="text-sm text-foreground/60">
          You haven't created any goals or projects yet. Add one to start tracking meaningful work toward what matters.
        </p>
        <div className="flex gap-2">
          <DirectionButton to="/goals" look="bg-green-500/10 text-green-500 hover:bg-green-500/20">
            <Target size={16} aria-hidden="true" />
            Create Goal
          </DirectionButton>
          <DirectionButton to="/projects" look="bg-blue-500/10 text-blue-500 hover:bg-blue-500/20">
            <Folder size={16} aria-hidden="true" />
            Create Project
          </DirectionButton>
        </div>
      </div>
    </section>
  );
}
