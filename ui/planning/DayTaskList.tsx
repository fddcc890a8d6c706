// The tasks of one day: a sortable list (drag to reorder), with the completion box,
// the two-click delete and the edit dialog on each row; read-only once the day is
// reviewed.
import { DragDropProvider, KeyboardSensor, type DragDropManager, type DragEndEvent } from '@dnd-kit/react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { isDesktopApp } from '../data/host';
import type { TaskOfDay } from '../data/records';
import { listState, ReadFailure, type ListRead } from '../kit';
import { deleteDayTask, reorderDay, toggleDayTask } from './dayTaskActions';
import { sortByOrder } from './dayOrder';
import { dayReviewQuery } from '../data/dayReviewKeys';
import { guardDropSettle } from './dropSettle';
import { useHeldDuringDrag } from './heldDuringDrag';
import { move } from './move';
import { SettlingKeyboardSensor } from './settlingKeyboard';
import { SortableTaskRow } from './SortableTaskRow';
import { TargetedPointerSensor } from './targetedPointer';
import { TaskListSkeleton } from './TaskListSkeleton';
import { TasksTagsOpenedProvider } from './TasksTagsOpened';

export interface DayTaskListProps {
  dateParam: string;
  tasks: readonly TaskOfDay[];
  /** The state of the page's read of those tasks. */
  read: ListRead;
  hasActiveFilters: boolean;
}

// The drag library's sensors, except that only Space picks a row up by keyboard:
// Enter on a row opens its edit dialog. Enter still drops a row being dragged. A
// drop with no row under the pointer counts as canceled, and a keyboard drag begun
// while the last drop settles starts once it has.
type Sensors = NonNullable<Parameters<typeof DragDropProvider>[0]['sensors']>;
const rowSensors: Sensors = [
  TargetedPointerSensor,
  {
    plugin: SettlingKeyboardSensor,
    options: { keyboardCodes: { ...KeyboardSensor.defaults.keyboardCodes, start: ['Space'] } },
  },
];

export function DayTaskList({ dateParam, tasks, read, hasActiveFilters }: DayTaskListProps) {
  const client = useQueryClient();
  const review = useQuery(dayReviewQuery(dateParam));
  const readonly = Boolean(review.data?.data);
  const { shown, hold, release } = useHeldDuringDrag(tasks);
  // In the desktop program the list shows at once, the local read answering at once;
  // the placeholder only while a failed read is tried again.
  const state = listState(read, isDesktopApp());

  if (state === 'loading') return <TaskListSkeleton count={4} />;
  if (state === 'failed') {
    return (
      <section aria-label="Tasks" data-testid="day-task-list" className="flex flex-col gap-3">
        <h2 className="text-lg font-semibold">Tasks</h2>
        <ReadFailure what="Tasks" error={read.error} />
      </section>
    );
  }

  const onDragEnd = (event: DragEndEvent, manager: DragDropManager) => {
    guardDropSettle(event, manager);
    const ids = move(shown, event).map((task) => task.id);
    reorderDay(client, dateParam, ids);
    release((latest) => sortByOrder(latest, ids));
  };

  return (
    <TasksTagsOpenedProvider>
      <section aria-label="Tasks" data-testid="day-task-list" className="flex flex-col gap-3">
        <div className="flex items-center justify-between">
          <h2 className="text-lg font-semibold">Tasks</h2>
          <span data-testid="task-count" className="text-sm text-foreground/60">
            {shown.length}
          </span>
        </div>
        {shown.length === 0 ? (
          <div className="flex flex-col gap-1 rounded-xl border border-dashed border-foreground/15 p-6 text-center">
            {hasActiveFilters ? (
              <>
                <p className="font-medium">No tasks match your filters.</p>
                <p className="text-sm text-foreground/60">Try adjusting or clearing your filters to see tasks.</p>
              </>
            ) : (
              <>
                <p className="font-medium">No tasks for this day yet.</p>
                <p className="text-sm text-foreground/60">
                  Add a task by clicking on the "Add Standalone Task" button or a goal/project card.
                </p>
              </>
            )}
          </div>
        ) : (
          <DragDropProvider sensors={rowSensors} onDragStart={hold} onDragEnd={onDragEnd}>
            <ul className="flex flex-col gap-2">
              {shown.map((task, index) => (
                <SortableTaskRow
                  key={task.id}
                  task={task}
                  index={index}
                  readonly={readonly}
                  onToggle={(id, completed) => void toggleDayTask(client, dateParam, id, completed)}
                  onDelete={(id) => deleteDayTask(client, dateParam, id)}
                />
              ))}
            </ul>
          </DragDropProvider>
        )}
      </section>
    </TasksTagsOpenedProvider>
  );
}
