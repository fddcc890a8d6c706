// One goal: completion button, title, description, tag and deadline, with its edit
// dialog and delete confirmation.
import { Check } from 'lucide-react';
import type { Goal } from '../../data';
import { CardActions } from '../CardActions';
import { OFFSCREEN_CARD } from '../RecordPage';
import { formatUsDay, safeDay } from '../displayDay';
import { TagAndDay } from '../TagAndDay';
import { isCompletedGoal } from './goalForm';
import { GoalEditForm } from './GoalForm';

export interface GoalCardProps {
  goal: Goal;
  onToggle: (id: string, completed: boolean) => void;
  onDelete: (id: string) => void;
  isOptimistic: boolean;
}

export function GoalCard({ goal, onToggle, onDelete, isOptimistic }: GoalCardProps) {
  const completed = isCompletedGoal(goal);
  const deadline = safeDay(goal.deadline, formatUsDay);
  const title = goal.title ?? '';

  return (
    <article
      data-goal-id={goal.id}
      data-completed={completed || undefined}
      aria-label={title}
      className={`${OFFSCREEN_CARD} flex items-start gap-3 rounded-lg border border-foreground/10 p-4 transition-opacity ${
        isOptimistic ? 'pointer-events-none opacity-50' : completed ? 'opacity-60' : ''
      }`}
    >
      <button
        type="button"
        role="checkbox"
        aria-checked={completed}
        aria-label={completed ? `Reopen ${title}` : `Complete ${title}`}
        onClick={() => onToggle(goal.id, !completed)}
        className={`mt-0.5 flex h-5 w-5 shrink-0 cursor-pointer items-center justify-center rounded-full border-2 ${
          completed ? 'border-green-500 bg-green-500 text-white' : 'border-foreground/40 hover:border-foreground'
        }`}
      >
        {completed && <Check size={12} strokeWidth={3} aria-hidden="true" />}
      </button>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <h3 className={`font-semibold break-words ${completed ? 'text-foreground/50 line-through' : ''}`}>{title}</h3>
        {goal.description ? <p className="line-clamp-2 text-sm text-foreground/60">{goal.description}</p> : null}
        <TagAndDay tag={goal.tag} color={goal.tagColor} day={deadline} />
      </div>
      <CardActions
        noun="goal"
        id={goal.id}
        title={title}
        editDisabled={completed}
        editForm={(close, cardShown) => <GoalEditForm listed={goal} cardShown={cardShown} onSuccess={close} />}
        onDelete={() => onDelete(goal.id)}
      />
    </article>
  );
}
