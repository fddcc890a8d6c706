// The goal form's values: schema, defaults and what is sent to the goal operations.
import { z } from 'zod';
import { COLOR_PALETTE, DEFAULT_PALETTE_INDEX } from '../../kit';
import type { Goal, GoalInput } from '../../data';

export const DEFAULT_TAG_COLOR = COLOR_PALETTE[DEFAULT_PALETTE_INDEX]?.color ?? '#3b82f6';

/** Only the title is required; the form shows no messages (its button stays disabled instead). */
export const goalFormSchema = z.object({
  title: z.string().refine((text) => text.trim() !== ''),
  description: z.string(),
  deadline: z.string(),
  tag: z.string(),
  tagColor: z.string(),
});

export type GoalFormValues = z.infer<typeof goalFormSchema>;

export function goalFormDefaults(goal?: Goal): GoalFormValues {
  return {
    title: goal?.title ?? '',
    description: goal?.description ?? '',
    deadline: goal?.deadline ?? '',
    tag: goal?.tag ?? '',
    tagColor: goal?.tagColor || DEFAULT_TAG_COLOR,
  };
}

export function goalInput(values: GoalFormValues): GoalInput {
  return {
    title: values.title.trim(),
    description: values.description.trim(),
    tag: values.tag.trim(),
    tagColor: values.tagColor,
    deadline: values.deadline,
  };
}

/** The stand-in the add form puts in the cache while the write runs. */
export function temporaryGoal(input: GoalInput, now: Date = new Date()): Goal {
  return {
    id: `temp-${now.getTime()}`,
    user_id: '',
    title: input.title,
    description: input.description ?? null,
    tag: input.tag ?? null,
    tagColor: input.tagColor ?? null,
    deadline: input.deadline ?? null,
    isCompleted: false,
    created_at: now.toISOString(),
  };
}

export const isTemporaryGoal = (goal: Goal) => goal.id.startsWith('temp-');
export const isCompletedGoal = (goal: Goal) => Boolean(goal.isCompleted);
