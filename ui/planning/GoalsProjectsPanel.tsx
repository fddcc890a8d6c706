// Open goals and active projects beside a day, ordered by deadline; a card opens
// the add-task dialog with the new task linked to it.
import { Calendar, Folder, MousePointerClick, Target } from 'lucide-react';
import { useState } from 'react';
import type { Goal, Project, TaskOfDay } from '../data/records';
import { AddTaskModal, type TaskLinkChoice } from './AddTaskModal';
import { getDeadlineBadge } from './deadlineBadge';
import { actionCountText, panelItems, type PanelItem } from './panelItems';

export interface GoalsProjectsPanelProps {
  goals: readonly Goal[];
  projects: readonly Project[];
  tasks: readonly TaskOfDay[];
  dateParam: string;
  isLocked: boolean;
}

export function GoalsProjectsPanel({ goals, projects, tasks, dateParam, isLocked }: GoalsProjectsPanelProps) {
  const [linkedTo, setLinkedTo] = useState<TaskLinkChoice | null>(null);
  const items = panelItems(goals, projects, tasks);
  if (items.length === 0) return null;
  const choose = (item: PanelItem) => {
    if (isLocked) return;
    setLinkedTo(item.type === 'goal' ? { goalId: item.id, goalTitle: item.name } : { projectId: item.id, projectName: item.name });
  };
  return (
    <section aria-label="Goals & Projects" className="flex flex-col gap-3">
      <h2 className="text-lg font-semibold">Goals & Projects</h2>
      <ul className="flex flex-col gap-2">
        {items.map((item) => (
          <li key={`${item.type}-${item.id}`}>
            <PanelCard item={item} isLocked={isLocked} onChoose={() => choose(item)} />
          </li>
        ))}
      </ul>
      {linkedTo && <AddTaskModal dateParam={dateParam} isOpen onClose={() => setLinkedTo(null)} linkedTo={linkedTo} />}
    </section>
  );
}

function PanelCard({ item, isLocked, onChoose }: { item: PanelItem; isLocked: boolean; onChoose: () => void }) {
  const badge = getDeadlineBadge(item.deadline);
  const goal = item.type === 'goal';
  return (
    <button
      type="button"
      data-panel-item={item.type}
      onClick={onChoose}
      aria-disabled={isLocked || undefined}
      className={`group flex w-full flex-col gap-3 rounded-xl border border-foreground/10 p-3 text-left transition-colors ${
        isLocked ? 'cursor-default' : 'hover:border-accent/50 hover:bg-accent/5'
      }`}
    >
      <div className="flex w-full items-center gap-3">
        <span className={`flex size-9 shrink-0 items-center justify-center rounded-lg ${goal ? 'bg-green-500/10 text-green-500' : 'bg-blue-500/10 text-blue-500'}`}>
          {goal ? <Target size={18} aria-hidden="true" /> : <Folder size={18} aria-hidden="true" />}
        </span>
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="truncate font-medium">{item.name}</span>
          <span className="text-xs text-foreground/50">{goal ? 'Goal' : 'Project'}</span>
        </span>
        {!isLocked && (
          <span className="flex shrink-0 items-center gap-1 text-xs text-foreground/50 group-hover:text-accent">
            <MousePointerClick size={14} aria-hidden="true" />
            Add task
          </span>
        )}
      </div>
      <div className="flex w-full items-center justify-between gap-2 text-xs">
        {badge ? (
          <span data-badge="" className={`inline-flex items-center gap-1 rounded-md px-2 py-0.5 ${badge.colorClass}`}>
            <Calendar size={12} aria-hidden="true" />
            {badge.label}
          </span>
        ) : (
          <span />
        )}
        <span className={item.actionCount > 0 ? 'text-green-500/80' : 'text-foreground/30'}>{actionCountText(item.actionCount)}</span>
      </div>
    </button>
  );
}
