// What both day pages show below their header: the locked notice, the day's task
// list (or the locked summary) with the review button, and the panel column with
// the direction card and the add button.
import { ClipboardCheck, Lock, Plus } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import type { Goal, Project, TaskOfDay } from '../data/records';
import { ReadFailure, type ListRead, type ListState } from '../kit';
import { AddTaskModal } from './AddTaskModal';
import { DayTaskList } from './DayTaskList';
import { DirectionCard } from './DirectionCard';
import { GoalsProjectsPanel } from './GoalsProjectsPanel';
import { LockedDaySummary } from './LockedDaySummary';
import { PanelSkeleton } from './PanelSkeleton';

function LockedNotice() {
  return (
    <div role="status" className="flex items-center gap-2 rounded-xl border border-accent/30 bg-accent/10 px-4 py-3 text-sm">
      <Lock size={16} aria-hidden="true" />
      This day has been reviewed and locked.
    </div>
  );
}

function ReviewButton({ day }: { day: string }) {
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

function AddStandaloneButton({ onClick }: { onClick: () => void }) {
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

function DayColumns({ left, right }: { left: ReactNode; right: ReactNode }) {
  return (
    <div className="flex flex-col gap-8 lg:flex-row lg:items-start">
      <div className="flex min-w-0 flex-1 flex-col gap-3">{left}</div>
      <div className="flex w-full shrink-0 flex-col gap-4 lg:w-[500px]">{right}</div>
    </div>
  );
}

export interface OpenRecordsRead<T> {
  data?: T[] | undefined;
  isSuccess: boolean;
}

/**
 * The direction card shows once both lists have been read and both are empty; a read
 * that failed shows its failure instead, never the card.
 */
function showsDirection(goals: OpenRecordsRead<Goal>, projects: OpenRecordsRead<Project>): boolean {
  return goals.isSuccess && projects.isSuccess && (goals.data ?? []).length === 0 && (projects.data ?? []).length === 0;
}

function PanelFailure({ error }: { error: unknown }) {
  return (
    <section aria-label="Goals & Projects" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">Goals & Projects</h2>
      <ReadFailure what="Goals and projects" error={error} />
    </section>
  );
}

export interface DayPlanProps {
  day: string;
  reviewed: boolean;
  /** The tasks shown (on the day page, narrowed by its filters). */
  tasks: readonly TaskOfDay[];
  /** The state of the read of those tasks. */
  tasksRead: ListRead;
  hasActiveFilters: boolean;
  /** The day may be reviewed (not in the future); the button also needs a task. */
  reviewable: boolean;
  openGoals: OpenRecordsRead<Goal>;
  openProjects: OpenRecordsRead<Project>;
  /** The goals and projects of the panel. */
  panelGoals: readonly Goal[];
  panelProjects: readonly Project[];
  /** What the panel shows: its reads' failure (`panelError`), its placeholder, or its cards. */
  panelState: ListState;
  panelError: unknown;
}

export function DayPlan(props: DayPlanProps) {
  const { day, reviewed, tasks } = props;
  const [adding, setAdding] = useState(false);
  return (
    <>
      {reviewed && <LockedNotice />}
      <DayColumns
        left={
          reviewed ? (
            <LockedDaySummary dateParam={day} />
          ) : (
            <>
              <DayTaskList dateParam={day} tasks={tasks} read={props.tasksRead} hasActiveFilters={props.hasActiveFilters} />
              {props.reviewable && !props.tasksRead.isError && tasks.length > 0 && <ReviewButton day={day} />}
            </>
          )
        }
        right={
          <>
            {showsDirection(props.openGoals, props.openProjects) && <DirectionCard />}
            {props.panelState === 'failed' ? (
              <PanelFailure error={props.panelError} />
            ) : props.panelState === 'loading' ? (
              <PanelSkeleton />
            ) : (
              <GoalsProjectsPanel dateParam={day} goals={props.panelGoals} projects={props.panelProjects} tasks={tasks} isLocked={reviewed} />
            )}
            {!reviewed && <AddStandaloneButton onClick={() => setAdding(true)} />}
          </>
        }
      />
      {adding && <AddTaskModal dateParam={day} isOpen onClose={() => setAdding(false)} linkedTo={null} />}
    </>
  );
}
