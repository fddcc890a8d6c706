// The parts both day pages share: the locked notice, the review and add buttons,
// the direction card's rule and the two-column layout.
import { ClipboardCheck, Lock, Plus } from 'lucide-react';
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';
import type { Goal, Project } from '../data/records';
import type { ServiceResult } from '../data/serviceResult';

export function LockedNotice() {
  return (
    <div role="status" className="flex items-center gap-2 rounded-xl border border-accent/30 bg-accent/10 px-4 py-3 text-sm">
      <Lock size={16} aria-hidden="true" />
      This day has been reviewed and locked.
    </div>
  );
}

export function ReviewButton({ day }: { day: string }) {
  const navigate = useNavigate();
  return (
    <div className="flex justify-center pt-2">
      <button
        type="button"
        onClick={() => void navigate(`/calendar/${day}/review`)}
        className="flex items-center gap-2 rounded-lg bg-accent px-4 py-2 font-medium text-background transition-colors hover:bg-accent-foreground"
      >
        <ClipboardCheck size={18} aria-hidden="true" />
        End of Day Review
      </button>
    </div>
  );
}

export function AddStandaloneButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex w-full items-center justify-center gap-2 rounded-xl border border-dashed border-foreground/20 px-4 py-3 text-sm font-medium transition-colors hover:border-accent hover:text-accent"
    >
      <Plus size={16} aria-hidden="true" />
      Add Standalone Task
    </button>
  );
}

export function DayColumns({ left, right }: { left: ReactNode; right: ReactNode }) {
  return (
    <div className="flex flex-col gap-8 lg:flex-row lg:items-start">
      <div className="flex min-w-0 flex-1 flex-col gap-3">{left}</div>
      <div className="flex w-full shrink-0 flex-col gap-4 lg:w-[500px]">{right}</div>
    </div>
  );
}

interface ListRead<T> {
  data?: ServiceResult<T[]> | undefined;
  isFetched: boolean;
}

/** The direction card shows once both lists have answered and both are empty. */
export function showsDirection(goals: ListRead<Goal>, projects: ListRead<Project>): boolean {
  return goals.isFetched && projects.isFetched && (goals.data?.data ?? []).length === 0 && (projects.data?.data ?? []).length === 0;
}
