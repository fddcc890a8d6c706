// The edit dialog of one task: title, description, link, date and tags.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo, useRef } from 'react';
import { FormProvider, useForm } from 'react-hook-form';
import { toDayKey } from '../data/dates';
import type { Task } from '../data/records';
import { readTags } from '../data/tags';
import { taskByIdQuery, taskKeys } from '../data/taskKeys';
import { updateTask } from '../data/tasksService';
import { Button } from '../kit/Button';
import { DatePickerField } from '../kit/DatePickerField';
import { editedRecord } from '../kit/editedRecord';
import { Modal } from '../kit/Modal';
import { RemovedNotice } from '../kit/RemovedNotice';
import { BUTTON_STATE, StatusButton } from '../kit/StatusButton';
import { TextAreaField } from '../kit/TextAreaField';
import { TextField } from '../kit/TextField';
import { LinkedToSelect } from './LinkedToSelect';
import { linkValueOfTask, parseLinkValue } from './linkValue';
import { TagPicker } from './TagPicker';
import { succeeded } from './serviceCall';
import { sanitizeTaskTitle } from './taskTitle';
import { useButtonState } from '../kit/useButtonState';
import { useStillShown } from '../kit/useStillShown';
import { useStoredValues } from '../kit/useStoredValues';

export interface TaskOverviewModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** The task as its row lists it. */
  task: Task;
  /**
   * The row is still on the page (default true). Once a re-read took it away (the task
   * moved to another day, or was deleted elsewhere) the dialog follows the task's own read.
   */
  cardShown?: boolean;
}

interface EditValues {
  title: string;
  description: string;
  date: string;
  tags: string[];
  linkedTo: string;
}

function valuesOf(task: Task): EditValues {
  return {
    title: task.title,
    description: task.description ?? '',
    date: task.date ?? '',
    tags: readTags(task.tags),
    linkedTo: linkValueOfTask(task.project_id, task.goal_id),
  };
}

// A title of only blanks or slashes would be saved empty: it counts as no title.
const hasTitle = (title: string) => sanitizeTaskTitle(title).trim() !== '';

export function TaskOverviewModal({ isOpen, onClose, task: listed, cardShown = true }: TaskOverviewModalProps) {
  const client = useQueryClient();
  const edited = editedRecord(useQuery({ ...taskByIdQuery(listed.id), enabled: isOpen }), listed, cardShown);
  const task = edited.record;
  const loaded = useMemo(
    () => valuesOf(task),
    // The form follows the task's values, not the identity of its record.
    [task.title, task.description, task.date, JSON.stringify(readTags(task.tags)), task.project_id, task.goal_id],
  );
  const form = useForm<EditValues>({ defaultValues: loaded });
  const button = useButtonState();
  const stillShown = useStillShown();
  // A re-read of the day (the window taking the focus back) shows what changed
  // elsewhere, but never replaces what the user has typed here.
  const stored = useStoredValues(form, loaded);

  const close = () => {
    form.reset(loaded);
    onClose();
  };

  // One save at a time: a second press while one runs (or while its success shows,
  // before the dialog closes) does nothing.
  const saving = useRef(false);
  const save = async (values: EditValues) => {
    if (saving.current || edited.removed) return;
    saving.current = true;
    const { projectId, goalId } = parseLinkValue(values.linkedTo);
    const saved = await succeeded(
      () =>
        updateTask(task.id, {
          title: sanitizeTaskTitle(values.title),
          description: values.description,
          date: values.date,
          tags: values.tags,
          projectId,
          goalId,
        }),
      'Saving the task failed',
    );
    if (!saved) {
      saving.current = false;
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    if (task.date) await client.invalidateQueries({ queryKey: taskKeys.day(toDayKey(task.date)) });
    // Gone before the save reached it: nothing was stored, and the dialog says why.
    const kept = await edited.stillStored();
    // Closed while the save ran: its success has nothing left to show or to close.
    if (!stillShown()) return;
    if (!kept) {
      saving.current = false;
      return;
    }
    stored.saved(values);
    button.flash(BUTTON_STATE.SUCCESS, 1000, () => {
      saving.current = false;
      onClose();
    });
  };

  const tags = form.watch('tags');
  return (
    <Modal open={isOpen} onClose={close}>
      <FormProvider {...form}>
        <form onSubmit={form.handleSubmit(save)} className="flex flex-col gap-4 p-6" aria-label="Task Overview">
          <h2 className="text-xl font-bold">Task Overview</h2>
          <TextField label="Title" name="title" placeholder="Enter task title" required accepts={hasTitle} />
          <TextAreaField label="Description" name="description" placeholder="Enter task Description" rows={3} />
          <LinkedToSelect label="Linked to" name="linkedTo" />
          <DatePickerField label="Due Date" name="date" placeholder="Select due date" disablePast />
          <TagPicker selected={tags} onChange={(next) => form.setValue('tags', next, { shouldDirty: true })} />
          {edited.removed && <RemovedNotice />}
          <div className="flex justify-end gap-2 pt-2">
            <Button variant="outline" onClick={close}>
              Cancel
            </Button>
            <StatusButton text="Save Changes" buttonState={button.state} disabled={!form.formState.isDirty || edited.removed} />
          </div>
        </form>
      </FormProvider>
    </Modal>
  );
}
