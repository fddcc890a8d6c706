// One goal: completion button, title, description, tag and deadline, with its edit
// dialog and delete confirmation.
import { Calendar, Check, Pencil, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { Goal } from '../../data';
import { ConfirmDeleteModal, Modal, TagChip } from '../../kit';
import { OFFSCREEN_CARD } from '../RecordPage';
import { formatUsDay, safeDay } from '../displayDay';
import { isCompletedGoal } from './goalForm';
import { GoalForm } from './GoalForm';

export interface GoalCardProps {
  goal: Goal;
  onToggle: (id: string, completed: boolean) => void;
  onDelete: (id: string) => void;
  isOptimistic: boolean;
}

const ICON_BUTTON = 'rounded-md p-1.5 text-foreground/60 transition-colors hover:bg-foreground/10 hover:text-foreground disabled:cursor-not-allowed disabled:opacity-30 disabled:hover:bg-transparent';

export function GoalCard({ goal, onToggle, onDelete, isOptimistic }: GoalCardProps) {
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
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
        {(goal.tag || deadline) && (
          <div className="flex flex-wrap items-center gap-3 text-sm text-foreground/60">
            <TagChip text={goal.tag} color={goal.tagColor} />
            {deadline && (
              <span data-deadline="" className="inline-flex items-center gap-1">
                <Calendar size={14} aria-hidden="true" />
                {deadline}
              </span>
            )}
          </div>
        )}
      </div>
      <div className="flex shrink-0 gap-1">
        <button type="button" aria-label="Edit goal" disabled={completed} onClick={() => setEditing(true)} className={ICON_BUTTON}>
          <Pencil size={16} aria-hidden="true" />
        </button>
        <button type="button" aria-label="Delete goal" onClick={() => setConfirming(true)} className={ICON_BUTTON}>
          <Trash2 size={16} aria-hidden="true" />
        </button>
      </div>
      <Modal open={editing} onClose={() => setEditing(false)}>
        <GoalForm goal={goal} onSuccess={() => setEditing(false)} />
      </Modal>
      <ConfirmDeleteModal
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        onConfirm={() => onDelete(goal.id)}
        title="Delete Goal"
        description={`Are you sure you want to delete "${title}"? This action cannot be undone.`}
      />
    </article>
  );
}
