// A task of a day as the day's read returns it, for tests of the day's components.
import type { TaskOfDay } from '../data/records';

/** A task on 2026-03-30 in Berlin, with nothing linked; `over` sets any field. */
export const taskOfDay = (id: string, over: Partial<TaskOfDay> = {}): TaskOfDay => ({
  id,
  title: `Task ${id}`,
  description: null,
  date: '2026-03-29T22:00:00.000Z',
  position: 0,
  completed: 0,
  created_at: '',
  project_id: null,
  goal_id: null,
  tags: '[]',
  project: null,
  goal: null,
  ...over,
});
