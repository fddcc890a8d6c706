// The "Linked to" field holds a task's link as one text: "" for standalone, else
// "project::<id>" or "goal::<id>".
export type LinkType = 'project' | 'goal';

export interface TaskLinkIds {
  projectId: string | null;
  goalId: string | null;
}

const SEPARATOR = '::';

export function linkValue(type: LinkType, id: string): string {
  return `${type}${SEPARATOR}${id}`;
}

/** The ids a link value names; anything but a well-formed value names none. */
export function parseLinkValue(value: string): TaskLinkIds {
  const at = value.indexOf(SEPARATOR);
  if (at === -1) return { projectId: null, goalId: null };
  const type = value.slice(0, at);
  const id = value.slice(at + SEPARATOR.length);
  if (id === '') return { projectId: null, goalId: null };
  if (type === 'project') return { projectId: id, goalId: null };
  if (type === 'goal') return { projectId: null, goalId: id };
  return { projectId: null, goalId: null };
}

/** A task's link value: its project wins over its goal. */
export function linkValueOfTask(projectId: string | null | undefined, goalId: string | null | undefined): string {
  if (projectId) return linkValue('project', projectId);
  if (goalId) return linkValue('goal', goalId);
  return '';
}
