// Text and colour of a task row's link pill: the goal's tag when the task has a
// goal, else the project's, else "Standalone". An empty tag gives no pill.
import { DEFAULT_TASK_COLOR } from '../kit/constants';
import type { TaskOfDay } from '../data/records';

export interface TaskPill {
  text: string;
  color: string;
}

export function taskPill(task: Pick<TaskOfDay, 'goal' | 'project'>): TaskPill {
  if (task.goal) return { text: task.goal.tag ?? '', color: task.goal.tagColor ?? DEFAULT_TASK_COLOR };
  if (task.project) return { text: task.project.tag ?? '', color: task.project.tagColor ?? DEFAULT_TASK_COLOR };
  return { text: 'Standalone', color: DEFAULT_TASK_COLOR };
}
