// Placeholder of a task list while its day is read: a header bar, then rows shaped
// like task rows (grip, title and link bars, a chip, the completion box) whose
// title bars differ in width.
import { SkeletonBlock } from '../kit/SkeletonBlock';

export interface TaskListSkeletonProps {
  count?: number;
}

export function TaskListSkeleton({ count = 4 }: TaskListSkeletonProps) {
  return (
    <div data-testid="task-list-skeleton" className="flex flex-col gap-3">
      <SkeletonBlock className="h-5 w-24" />
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="flex items-center gap-3 rounded-xl border border-foreground/10 p-3">
          <SkeletonBlock className="size-4 shrink-0" />
          <div className="flex min-w-0 flex-1 flex-col gap-2">
            <SkeletonBlock className="h-4" style={{ width: `${(65 + 8 * i) % 100}%` }} />
            <SkeletonBlock className="h-3 w-1/3" />
          </div>
          <SkeletonBlock className="h-5 w-14 shrink-0 rounded-full" />
          <SkeletonBlock className="size-5 shrink-0" />
        </div>
      ))}
    </div>
  );
}
