// One row of a day's task list: a sortable element (the whole row drags, by
// pointer, or by keyboard with Space) that opens the task's edit dialog on a click
// or on Enter. The dialog is held beside the page, so a re-read that takes the row
// away (the task moved to another day, or deleted elsewhere) leaves it open.
import { useSortable } from '@dnd-kit/react/sortable';
import { Check, GripVertical } from 'lucide-react';
import { readTags } from '../data/tags';
import type { TaskOfDay } from '../data/records';
import { ConfirmDeleteButton } from '../kit/ConfirmDeleteButton';
import { useHeldDialog } from '../kit/HeldDialogs';
import { TAG_COLORS, type TaskTag } from '../kit/constants';
import { TagChip } from '../kit/TagChip';
import { ClickableTag } from './ClickableTag';
import { taskPill } from './taskPill';
import { TaskOverviewModal } from './TaskOverviewModal';

export interface SortableTaskRowProps {
  task: TaskOfDay;
  index: number;
  onToggle: (id: string, completed: boolean) => void;
  onDelete: (id: string) => unknown;
  readonly?: boolean;
}

export const isDone = (task: Pick<TaskOfDay, 'completed'>) => Boolean(task.completed);

export function tagColor(name: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(TAG_COLORS, name) ? TAG_COLORS[name as TaskTag] : undefined;
}

export function TaskTagChips({ tags }: { tags: TaskOfDay['tags'] }) {
  return (
    <>
      {readTags(tags).map((name) => (
        <TagChip key={name} text={name} color={tagColor(name)} />
      ))}
    </>
  );
}

export function SortableTaskRow({ task, index, onToggle, onDelete, readonly = false }: SortableTaskRowProps) {
  const edit = useHeldDialog(`task:${task.id}`, ({ open, close, cardShown }) => (
    <TaskOverviewModal isOpen={open} onClose={close} task={task} cardShown={cardShown} />
  ));
  const { ref, isDragging } = useSortable({ id: task.id, index, disabled: readonly });
  const done = isDone(task);
  const pill = taskPill(task);
  return (
    <li
      ref={ref}
      data-task-id={task.id}
      tabIndex={readonly ? -1 : 0}
      aria-label={task.title}
      onClick={edit.show}
      onKeyDown={(event) => {
        // Enter on the focused row does what a click does; Space is the drag
        // library's (it picks the row up and drops it). A key that a drag in
        // progress has taken arrives marked as handled.
        if (event.key !== 'Enter' || event.target !== event.currentTarget || event.defaultPrevented) return;
        event.preventDefault();
        edit.show();
      }}
      className={`flex cursor-pointer items-center gap-3 rounded-xl border border-foreground/10 bg-background p-3 transition-colors hover:border-foreground/20 focus-visible:outline-2 focus-visible:outline-accent ${
        isDragging ? 'relative z-10 opacity-50 shadow-lg' : done ? 'opacity-60' : ''
      }`}
    >
      {!readonly && <GripVertical size={16} aria-hidden="true" className="shrink-0 text-foreground/30" />}
      <div className="flex min-w-0 flex-1 flex-col items-start gap-1.5">
        <span className={`w-full truncate ${done ? 'text-foreground/50 line-through' : ''}`}>{task.title}</span>
        <ClickableTag text={pill.text} color={pill.color} />
      </div>
      <div className="flex shrink-0 items-center gap-1.5">
        <TaskTagChips tags={task.tags} />
      </div>
      {!readonly && (
        <div className="flex shrink-0 items-center gap-1">
          <button
            type="button"
            role="checkbox"
            aria-checked={done}
            aria-label={done ? 'Mark as not done' : 'Mark as done'}
            onClick={(event) => {
              event.stopPropagation();
              onToggle(task.id, !done);
            }}
            className={`flex size-5 items-center justify-center rounded border transition-colors ${
              done ? 'border-accent bg-accent text-background' : 'border-foreground/30 hover:border-accent'
            }`}
          >
            {done && <Check size={14} aria-hidden="true" />}
          </button>
          <ConfirmDeleteButton label="" confirmLabel="Sure?" size="small" onDelete={() => onDelete(task.id)} />
        </div>
      )}
    </li>
  );
}
