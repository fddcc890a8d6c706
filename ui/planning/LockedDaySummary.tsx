// A reviewed day's tasks, read-only: done ones first, then the rest, each in the
// day's order.
import { useQuery } from '@tanstack/react-query';
import { isDesktopApp } from '../data/host';
import type { TaskOfDay } from '../data/records';
import { listState, ReadFailure } from '../kit';
import { dayTasksInOrder } from './dayQueries';
import { isDone, TaskTagChips } from './SortableTaskRow';
import { TaskListSkeleton } from './TaskListSkeleton';

export function TaskSummaryRow({ task }: { task: TaskOfDay }) {
  const done = isDone(task);
  const link = task.goal?.title ?? task.project?.name ?? 'Standalone';
  return (
    <li data-task-id={task.id} className={`flex items-center gap-3 rounded-xl border border-foreground/10 p-3 ${done ? 'opacity-60' : ''}`}>
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className={`truncate ${done ? 'text-foreground/50 line-through' : ''}`}>{task.title}</span>
        <span className="truncate text-xs text-foreground/50">{link}</span>
      </div>
      <div className="flex shrink-0 items-center gap-1.5">
        <TaskTagChips tags={task.tags} />
      </div>
    </li>
  );
}

export function LockedDaySummary({ dateParam }: { dateParam: string }) {
  const read = useQuery(dayTasksInOrder(dateParam));
  const tasks = read.data?.data ?? [];
  const state = listState(read, isDesktopApp());
  if (state === 'loading') return <TaskListSkeleton count={4} />;
  if (state === 'failed') {
    return (
      <section aria-label="Day summary" data-testid="locked-day-summary" className="flex flex-col gap-3">
        <h2 className="text-lg font-semibold">Tasks</h2>
        <ReadFailure what="Tasks" error={read.error} />
      </section>
    );
  }
  const done = tasks.filter(isDone);
  const open = tasks.filter((task) => !isDone(task));
  return (
    <section aria-label="Day summary" data-testid="locked-day-summary" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">{`Tasks (${tasks.length})`}</h2>
      {tasks.length === 0 ? (
        <div className="rounded-xl border border-dashed border-foreground/15 p-6 text-center text-foreground/60">No tasks were logged for this day.</div>
      ) : (
        <>
          {done.length > 0 && <SummaryGroup title={`Completed (${done.length})`} tasks={done} />}
          {open.length > 0 && <SummaryGroup title={`Not Completed (${open.length})`} tasks={open} />}
        </>
      )}
    </section>
  );
}

function SummaryGroup({ title, tasks }: { title: string; tasks: readonly TaskOfDay[] }) {
  return (
    <div className="flex flex-col gap-2">
      <h3 className="text-sm font-medium text-foreground/70">{title}</h3>
      <ul className="flex flex-col gap-2">
        {tasks.map((task) => (
          <TaskSummaryRow key={task.id} task={task} />
        ))}
      </ul>
    </div>
  );
}
