// One column of the transfer board: a drop area (hit only where no card is) with
// its title, its count and its cards.
import { useDragOperation, useDroppable } from '@dnd-kit/react';
import type { TaskOfDay } from '../../data/records';
import type { TransferGroup } from './reviewColumns';
import { TransferTaskCard } from './TransferTaskCard';

/** The kit's low collision priority: a card under the pointer wins over its column. */
const LOW_COLLISION_PRIORITY = 1;

export interface TransferColumnProps {
  group: TransferGroup;
  title: string;
  emptyMessage: string;
  taskIds: readonly string[];
  tasksById: Readonly<Record<string, TaskOfDay>>;
  onToggle: (id: string, completed: boolean) => void;
  disabled: boolean;
}

export function TransferColumn({ group, title, emptyMessage, taskIds, tasksById, onToggle, disabled }: TransferColumnProps) {
  const { ref, isDropTarget } = useDroppable({ id: group, type: 'column', accept: 'task', collisionPriority: LOW_COLLISION_PRIORITY, disabled });
  const { source } = useDragOperation();
  // Cards move live, so the column that holds the dragged card is the one it is over.
  const over = isDropTarget || (source !== null && source !== undefined && taskIds.includes(String(source.id)));
  return (
    <section
      ref={ref}
      data-column={group}
      data-over={over || undefined}
      aria-label={title}
      className={`flex min-h-[200px] flex-col gap-3 rounded-xl border-2 p-3 transition-colors ${
        over ? 'border-accent bg-accent/10' : 'border-foreground/10'
      }`}
    >
      <header className="flex items-center justify-between">
        <h3 className="font-semibold">{title}</h3>
        <span data-count="" className="text-sm text-foreground/60">
          {taskIds.length}
        </span>
      </header>
      {taskIds.length === 0 ? (
        <div className="flex flex-1 items-center justify-center rounded-lg border-2 border-dashed border-foreground/15 p-4 text-center text-sm text-foreground/60">
          {emptyMessage}
        </div>
      ) : (
        <ul className="flex flex-col gap-2">
          {taskIds.map((id, index) => {
            const task = tasksById[id];
            return task ? <TransferTaskCard key={id} task={task} index={index} group={group} onToggle={onToggle} disabled={disabled} /> : null;
          })}
        </ul>
      )}
    </section>
  );
}
