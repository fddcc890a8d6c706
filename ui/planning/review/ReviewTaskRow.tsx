// The review's task lists outside the board: each row's box ticks it off or back on.
import { Check } from 'lucide-react';
import type { TaskOfDay } from '../../data/records';
import { isDone, TaskTagChips } from '../SortableTaskRow';

export interface ReviewTaskRowProps {
  task: TaskOfDay;
  onToggle: (id: string, completed: boolean) => void;
  disabled: boolean;
}

export function ReviewTaskRow({ task, onToggle, disabled }: ReviewTaskRowProps) {
  const done = isDone(task);
  return (
    <li data-task-id={task.id} className={`flex items-center gap-3 rounded-xl border border-foreground/10 p-3 ${done ? 'opacity-70' : ''}`}>
      <button
        type="button"
        role="checkbox"
        aria-checked={done}
        aria-label={done ? 'Mark task not completed' : 'Mark task completed'}
        disabled={disabled}
        onClick={() => onToggle(task.id, !done)}
        className={`flex size-5 shrink-0 items-center justify-center rounded border transition-colors disabled:cursor-not-allowed ${
          done ? 'border-accent bg-accent text-background' : 'border-foreground/30 enabled:hover:border-accent'
        }`}
      >
        {done && <Check size={14} aria-hidden="true" />}
      </button>
      <span className={`min-w-0 flex-1 truncate ${done ? 'text-foreground/50 line-through' : ''}`}>{task.title}</span>
      <span className="flex shrink-0 items-center gap-1.5">
        <TaskTagChips tags={task.tags} />
      </span>
    </li>
  );
}

/** A heading with the count, then one row per task. */
export function ReviewTaskList({ name, tasks, onToggle, disabled }: { name: string; tasks: readonly TaskOfDay[] } & Omit<ReviewTaskRowProps, 'task'>) {
  return (
    <section aria-label={name} className="flex flex-col gap-2">
      <h2 className="text-lg font-semibold">{`${name} (${tasks.length})`}</h2>
      <ul className="flex flex-col gap-2">
        {tasks.map((task) => (
          <ReviewTaskRow key={task.id} task={task} onToggle={onToggle} disabled={disabled} />
        ))}
      </ul>
    </section>
  );
}
