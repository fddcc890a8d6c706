// The cards of the goals-and-projects panel: one per goal, then one per project,
// ordered by deadline (stable; no deadline last).
import type { Goal, Project, Task } from '../data/records';

export interface PanelItem {
  id: string;
  type: 'goal' | 'project';
  name: string;
  deadline: string | null;
  actionCount: number;
}

/** The instant a deadline text denotes: a bare date is midnight UTC of that date. */
function deadlineInstant(deadline: string | null): number | null {
  if (!deadline) return null;
  const instant = Date.parse(deadline);
  return Number.isNaN(instant) ? null : instant;
}

export function panelItems(
  goals: readonly Goal[],
  projects: readonly Project[],
  tasks: readonly Pick<Task, 'goal_id' | 'project_id'>[],
): PanelItem[] {
  const items: PanelItem[] = [
    ...goals.map((goal) => ({
      id: goal.id,
      type: 'goal' as const,
      name: goal.title ?? '',
      deadline: goal.deadline ? goal.deadline : null,
      actionCount: tasks.filter((task) => task.goal_id === goal.id).length,
    })),
    ...projects.map((project) => ({
      id: project.id,
      type: 'project' as const,
      name: project.name,
      deadline: project.due_date,
      actionCount: tasks.filter((task) => task.project_id === project.id).length,
    })),
  ];
  return items
    .map((item, index) => ({ item, index, instant: deadlineInstant(item.deadline) }))
    .sort((a, b) => {
      if (a.instant === null || b.instant === null) {
        if (a.instant === b.instant) return a.index - b.index;
        return a.instant === null ? 1 : -1;
      }
      return a.instant - b.instant || a.index - b.index;
    })
    .map(({ item }) => item);
}

export function actionCountText(count: number): string {
  if (count <= 0) return 'No actions yet';
  return count === 1 ? '1 action today' : `${count} actions today`;
}
