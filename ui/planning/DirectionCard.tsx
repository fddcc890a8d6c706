// Shown beside a day while there is no open goal and no open project.
import { Folder, Target } from 'lucide-react';
import { useNavigate } from 'react-router';

export function DirectionCard() {
  const navigate = useNavigate();
  return (
    <section aria-label="Set your direction" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">Goals & Projects</h2>
      <div className="flex flex-col gap-3 rounded-xl border border-foreground/10 p-5">
        <h3 className="font-semibold">Set your direction</h3>
        <p className="text-sm text-foreground/60">
          You haven't created any goals or projects yet. Add one to start tracking meaningful work toward what matters.
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={() => void navigate('/goals')}
            className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-green-500/10 px-3 py-2 text-sm font-medium text-green-500 transition-colors hover:bg-green-500/20"
          >
            <Target size={16} aria-hidden="true" />
            Create Goal
          </button>
          <button
            type="button"
            onClick={() => void navigate('/projects')}
            className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-blue-500/10 px-3 py-2 text-sm font-medium text-blue-500 transition-colors hover:bg-blue-500/20"
          >
            <Folder size={16} aria-hidden="true" />
            Create Project
          </button>
        </div>
      </div>
    </section>
  );
}
