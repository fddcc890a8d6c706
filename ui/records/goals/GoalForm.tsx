// Adds a goal (no goal given) or edits one. Adding puts a temporary goal at the
// head of the list cached under ["goals"] while the write runs.
import { zodResolver } from '@hookform/resolvers/zod';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { CircleHelp } from 'lucide-react';
import { useMemo } from 'react';
import { FormProvider, useForm, useWatch } from 'react-hook-form';
import { createGoal, goalByIdQuery, goalKeys, updateGoal, type Goal } from '../../data';
import { BUTTON_STATE, DatePickerField, editedRecord, HoverCard, RemovedNotice, StatusButton, TextAreaField, TextField, useButtonState, useStoredValues } from '../../kit';
import { ColorSwatchField } from '../ColorSwatchField';
import { ERROR_MS, SUCCESS_MS } from '../buttonTimes';
import { useFieldIds } from '../useFieldIds';
import { goalFormDefaults, goalFormSchema, goalInput, temporaryGoal, type GoalFormValues } from './goalForm';

export interface GoalFormProps {
  goal?: Goal;
  onSuccess?: () => void;
  /** Editing: the goal was deleted elsewhere; the form keeps what was typed and saves nothing. */
  removed?: boolean;
  /** Editing: reads the goal again after a save, false when it is gone. */
  stillStored?: () => Promise<boolean>;
}

const GOAL_HELP = (
  <div className="max-w-[340px] text-sm">
    <p>Goals are meant to represent personal development, such as reading, fitness, learning.</p>
    <br />
    <p>
      <strong>Having a deadline</strong> associated with your goal will help you to materialize it into reality.
    </p>
  </div>
);

export function GoalForm({ goal, onSuccess, removed = false, stillStored }: GoalFormProps) {
  const editing = goal !== undefined;
  const queryClient = useQueryClient();
  const form = useForm<GoalFormValues>({ resolver: zodResolver(goalFormSchema), defaultValues: goalFormDefaults(goal) });
  // Editing: the fields follow the goal as the list is read again, so a change made
  // elsewhere shows and a save does not write the old value back; a field the user
  // has changed keeps what was typed.
  const stored = useMemo(
    () => (goal ? goalFormDefaults(goal) : undefined),
    [goal?.title, goal?.description, goal?.deadline, goal?.tag, goal?.tagColor],
  );
  const storedValues = useStoredValues(form, stored);
  const button = useButtonState();
  const fid = useFieldIds();
  const title = useWatch({ control: form.control, name: 'title' });
  const unchanged = editing && !form.formState.isDirty;

  async function add(values: GoalFormValues) {
    const input = goalInput(values);
    await queryClient.cancelQueries({ queryKey: goalKeys.all });
    const snapshot = queryClient.getQueryData(goalKeys.all);
    queryClient.setQueryData(goalKeys.all, [temporaryGoal(input), ...(snapshot ?? [])]);
    try {
      const result = await createGoal(input);
      if (result.error !== undefined) throw new Error(result.error);
      form.reset(goalFormDefaults());
      button.flash(BUTTON_STATE.SUCCESS, SUCCESS_MS, onSuccess);
    } catch (failure) {
      console.error('Adding the goal failed', failure);
      if (snapshot !== undefined) queryClient.setQueryData(goalKeys.all, snapshot);
      button.flash(BUTTON_STATE.ERROR, ERROR_MS);
    } finally {
      void queryClient.invalidateQueries({ queryKey: goalKeys.all });
    }
  }

  async function update(id: string, values: GoalFormValues) {
    try {
      const result = await updateGoal(id, goalInput(values));
      if (result.error !== undefined) throw new Error(result.error);
      // Gone before the save reached it: nothing was stored, and the form says why.
      if (stillStored && !(await stillStored())) {
        button.setState(BUTTON_STATE.DEFAULT);
        return;
      }
      storedValues.saved(values);
      button.flash(BUTTON_STATE.SUCCESS, SUCCESS_MS, onSuccess);
    } catch (failure) {
      console.error('Updating the goal failed', failure);
      button.flash(BUTTON_STATE.ERROR, ERROR_MS);
    } finally {
      void queryClient.invalidateQueries({ queryKey: goalKeys.all });
    }
  }

  const submit = form.handleSubmit(async (values) => {
    if (removed) return;
    button.setState(BUTTON_STATE.LOADING);
    await (goal ? update(goal.id, values) : add(values));
  });

  return (
    <FormProvider {...form}>
      <form
        aria-label={editing ? 'Edit Goal' : 'Add Goal'}
        onSubmit={submit}
        className={`flex flex-col gap-4 rounded-lg p-4 ${editing ? '' : 'border border-foreground/15'}`}
      >
        <div className="flex items-center gap-2">
          <h2 className="text-xl font-bold">{editing ? 'Edit Goal' : 'Add Goal'}</h2>
          <HoverCard content={GOAL_HELP} placement="right">
            <CircleHelp size={18} aria-label="About goals" className="text-foreground/50" />
          </HoverCard>
        </div>
        <TextField label="Title" name="title" id={fid('title')} placeholder="What do you want to achieve?" required />
        <TextAreaField label="Description" name="description" id={fid('description')} placeholder="Describe your goal..." rows={3} resizable={false} />
        <DatePickerField label="Deadline" name="deadline" id={fid('deadline')} placeholder="Select deadline" />
        <TextField label="Tag" name="tag" id={fid('tag')} placeholder="e.g. Fitness, Career, Learning" />
        <ColorSwatchField name="tagColor" />
        {removed && <RemovedNotice />}
        <div className="flex justify-end">
          <StatusButton
            text={editing ? 'Update' : 'Add Goal'}
            buttonState={button.state}
            disabled={button.state !== BUTTON_STATE.DEFAULT || title.trim() === '' || unchanged || removed}
          />
        </div>
      </form>
    </FormProvider>
  );
}

export interface GoalEditFormProps {
  /** The goal as its card lists it. */
  listed: Goal;
  /** The card is still on the page (see HeldDialogs). */
  cardShown: boolean;
  onSuccess: () => void;
}

/**
 * The edit dialog's form: follows the listed goal while its card is shown, and the
 * goal's own read once a re-read took the card away; says so when it was deleted.
 */
export function GoalEditForm({ listed, cardShown, onSuccess }: GoalEditFormProps) {
  const edited = editedRecord(useQuery(goalByIdQuery(listed.id)), listed, cardShown);
  return <GoalForm goal={edited.record} removed={edited.removed} stillStored={edited.stillStored} onSuccess={onSuccess} />;
}
