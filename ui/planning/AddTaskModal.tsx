// The dialog that adds a task to a day, standalone or linked to the goal or
// project whose card opened it.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { taskKeys } from '../data/taskKeys';
import { createTask, getTasksByDate } from '../data/tasksService';
import type { TaskOfDay } from '../data/records';
import { Modal } from '../kit/Modal';
import { dayTasksInOrder } from './dayQueries';
import { BUTTON_STATE, StatusButton } from '../kit/StatusButton';
import { INPUT_CLASS } from '../kit/TextField';
import { HelpMark, TagPicker } from './TagPicker';
import { succeeded } from './serviceCall';
import { sanitizeTaskTitle } from './taskTitle';
import { useButtonState } from '../kit/useButtonState';
import { useStillShown } from '../kit/useStillShown';

export interface TaskLinkChoice {
  projectId?: string;
  goalId?: string;
  goalTitle?: string;
  projectName?: string;
}

export interface AddTaskModalProps {
  dateParam: string;
  isOpen: boolean;
  onClose: () => void;
  linkedTo: TaskLinkChoice | null;
}

export function AddTaskModal({ dateParam, isOpen, onClose, linkedTo }: AddTaskModalProps) {
  return (
    <Modal open={isOpen} onClose={onClose}>
      <AddTaskForm dateParam={dateParam} onSuccess={onClose} linkedTo={linkedTo} />
    </Modal>
  );
}

export function AddTaskHeader({ linkedTo }: { linkedTo: TaskLinkChoice | null }) {
  return (
    <div className="flex items-center gap-2 pr-8">
      <h2 className="text-lg">
        {linkedTo?.goalId ? (
          <>
            Adding task to <b className="text-green-500">{linkedTo.goalTitle}</b>
          </>
        ) : linkedTo?.projectId ? (
          <>
            Adding task to <b className="text-blue-500">{linkedTo.projectName}</b>
          </>
        ) : (
          'Adding a Standalone Task'
        )}
      </h2>
      <HelpMark label="About tasks">
        <p>Keep tasks concrete and actionable. By the end of the day, you should be able to say "yes, I did this" or "no, I didn't".</p>
        <p>
          <b>Standalone</b> tasks are one-off items that don't belong to any project or goal.
        </p>
      </HelpMark>
    </div>
  );
}

/** After the last task of the day: its highest position + 1 (0 for an empty day). */
function nextPosition(tasks: readonly Pick<TaskOfDay, 'position'>[]): number {
  return tasks.reduce((highest, task) => Math.max(highest, Number(task.position) + 1), 0);
}

export interface AddTaskFormProps {
  dateParam: string;
  onSuccess?: () => void;
  linkedTo: TaskLinkChoice | null;
}

export function AddTaskForm({ dateParam, onSuccess, linkedTo }: AddTaskFormProps) {
  const client = useQueryClient();
  useQuery(dayTasksInOrder(dateParam));
  const [title, setTitle] = useState('');
  const [tags, setTags] = useState<string[]>([]);
  const button = useButtonState();
  const stillShown = useStillShown();

  const enabled = button.state === BUTTON_STATE.DEFAULT && sanitizeTaskTitle(title).trim() !== '';

  const dayTasks = async (): Promise<readonly TaskOfDay[]> => {
    const read = await getTasksByDate({ date: dateParam }).catch(() => null);
    return read?.data ?? client.getQueryData(taskKeys.day(dateParam))?.data ?? [];
  };

  const submit = async (event: React.FormEvent) => {
    event.preventDefault();
    if (!enabled) return;
    button.setState(BUTTON_STATE.LOADING);
    const added = await succeeded(
      async () =>
        createTask({
          title: sanitizeTaskTitle(title),
          projectId: linkedTo?.projectId ?? '',
          goalId: linkedTo?.goalId ?? '',
          tags,
          date: dateParam,
          position: nextPosition(await dayTasks()),
        }),
      'Adding the task failed',
    );
    if (!added) {
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    await client.invalidateQueries({ queryKey: taskKeys.day(dateParam) });
    // Closed while the add ran: the dialog open now (if any) is another one.
    if (!stillShown()) return;
    setTitle('');
    setTags([]);
    button.flash(BUTTON_STATE.SUCCESS, 2000);
    onSuccess?.();
  };

  return (
    <form onSubmit={submit} aria-label="Add task" className="flex flex-col gap-4 p-6">
      <AddTaskHeader linkedTo={linkedTo} />
      <div className="flex flex-col gap-2">
        <label htmlFor="add-task-title">Title</label>
        {/* The dialog gives the focus to its first control, this field, as it opens
            (empty, as each opening starts). Taking it here first, before the dialog
            has noted the control that opened it, would leave the focus nowhere to go
            back to when the dialog closes. */}
        <input
          id="add-task-title"
          value={title}
          onChange={(event) => setTitle(event.target.value)}
          placeholder="What needs to be done?"
          className={INPUT_CLASS}
        />
      </div>
      <div className="flex items-end justify-between gap-4">
        <TagPicker selected={tags} onChange={setTags} />
        <StatusButton text="Add Task" buttonState={button.state} disabled={!enabled} className="shrink-0 px-3 py-1.5" />
      </div>
    </form>
  );
}
