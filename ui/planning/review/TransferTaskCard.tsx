// One unfinished task on the transfer board: dragged by pointer or keyboard
// between and within the columns; its box marks it done, except in the
// "Transfer to Tomorrow" column.
import { OptimisticSortingPlugin } from '@dnd-kit/dom/sortable';
import { useSortable } from '@dnd-kit/react/sortable';
import { GripVertical } from 'lucide-react';
import type { TaskOfDay } from '../../data/records';
import { TaskTagChips } from '../SortableTaskRow';
import type { TransferGroup } from './reviewColumns';

export interface TransferTaskCardProps {
  task: TaskOfDay;
  index: number;
  group: TransferGroup;
  onToggle: (id: string, completed: boolean) => void;
  /** Disables the box, and dragging too (while the day is being locked). */
  disabled: boolean;
}

// The board moves its cards itself, by rendering the columns a drag's moves and
// its cancel give. The kit's sortable cards would also move their elements in the
// page, once the render it waits for is done; a render of the page for some other
// reason (a re-read) ends that wait too early, and the kit then moved the element
// React was about to move: the card showed twice, or the page failed to render.
type SortablePlugins = NonNullable<Parameters<typeof useSortable>[0]['plugins']>;
const cardPlugins: SortablePlugins = (defaults) => defaults.filter((plugin) => plugin !== OptimisticSortingPlugin);

export function TransferTaskCard({ task, index, group, onToggle, disabled }: TransferTaskCardProps) {
  const { ref, isDragging } = useSortable({ id: task.id, index, group, type: 'task', accept: 'task', disabled, plugins: cardPlugins });
  const boxDisabled = disabled || group === 'tomorrow';
  return (
    <li
      ref={ref}
      data-task-id={task.id}
      tabIndex={disabled ? -1 : 0}
      aria-label={task.title}
      className={`flex items-center gap-3 rounded-xl border border-foreground/10 bg-background p-3 transition-colors focus-visible:outline-2 focus-visible:outline-accent ${
        disabled ? '' : 'cursor-grab hover:border-foreground/20'
      } ${isDragging ? 'relative z-10 opacity-50 shadow-lg' : ''}`}
    >
      <GripVertical size={16} aria-hidden="true" className="shrink-0 text-foreground/30" />
      <span className="min-w-0 flex-1 truncate">{task.title}</span>
      <span className="flex shrink-0 items-center gap-1.5">
        <TaskTagChips tags={task.tags} />
      </span>
      <button
        type="button"
        aria-label="Mark task completed"
        title={group === 'tomorrow' ? 'Move back to today to complete' : 'Mark task completed'}
        disabled={boxDisabled}
        onClick={(event) => {
          event.stopPropagation();
          onToggle(task.id, true);
        }}
        className="size-5 shrink-0 rounded border border-foreground/30 transition-colors enabled:hover:border-accent disabled:cursor-not-allowed disabled:opacity-40"
      />
    </li>
  );
}
