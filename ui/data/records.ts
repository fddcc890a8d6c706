// Records as the services return them. Local rows carry the flags as 0/1 and
// tags as JSON text; hosted rows add `user_id`, booleans and a tag list.
import type { ProjectStatus } from './dates';

export type Flag = 0 | 1 | boolean;

export interface Project {
  id: string;
  client_id: string | null;
  name: string;
  status: ProjectStatus;
  type: 'Project' | 'Retainer' | 'One-time';
  due_date: string | null;
  description: string | null;
  created_at: string;
  updated_at: string;
  tag: string | null;
  tagColor: string | null;
  user_id?: string;
}

export interface Goal {
  id: string;
  created_at: string;
  deadline: string | null;
  title: string | null;
  description: string | null;
  tag: string | null;
  tagColor: string | null;
  isCompleted: Flag;
  user_id?: string;
}

export interface ProjectSummary {
  id: string;
  name: string;
  status: ProjectStatus;
  type: Project['type'];
  tag: string | null;
  tagColor: string | null;
}

export interface ClientWithProjects {
  id: string;
  name: string;
  email: string | null;
  company: string | null;
  created_at: string;
  updated_at: string;
  user_id?: string;
  projects: ProjectSummary[];
}

export interface Task {
  id: string;
  project_id: string | null;
  title: string;
  completed: Flag;
  position: number;
  created_at: string;
  /** Stored JSON text locally, a list from the hosted backend; read with `readTags`. */
  tags: string | string[];
  date: string | null;
  goal_id: string | null;
  description: string | null;
  user_id?: string;
}

export interface TaskLink {
  name: string;
  tag: string | null;
  tagColor: string | null;
}

export interface GoalLink {
  title: string;
  tag: string | null;
  tagColor: string | null;
}

export interface TaskOfDay extends Task {
  project: TaskLink | null;
  goal: GoalLink | null;
}

export interface DayReview {
  id: string;
  date: string;
  note: string | null;
  created_at: string | null;
  user_id?: string;
}

/** A form's named text fields; a field the form did not add is absent. */
export type FormFields = Partial<Record<string, string | null>>;
