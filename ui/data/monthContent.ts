// What the month calendar draws in each day cell: the day's tasks, the projects
// due, the goal deadlines and whether the day was reviewed.
import dayjs from 'dayjs';
import { backendClient } from './backendClient';
import { getDatabase, type Row } from './database';
import { localDayStart } from './dates';
import { isDesktopApp } from './host';
import { numbered } from './outbox';
import type { Goal, Project, Task } from './records';
import { getCachedUser } from './user';

export const DEFAULT_TASK_COLOR = '#7dd3fc';
export const STANDALONE_TAG = 'Standalone';

export interface MonthTask extends Task {
  dotColor: string;
  tag: string | null;
}

export interface MonthDay {
  tasks: MonthTask[];
  projects: Project[];
  goals: Goal[];
  reviewed: boolean;
}

/** Day of the month (1 to the last day) to that day's content. */
export type MonthContent = Record<number, MonthDay>;

export interface MonthFilters {
  projectIds?: readonly string[];
  goalIds?: readonly string[];
  clientIds?: readonly string[];
}

export interface MonthContentService {
  getMonthContent(year: number, month: number, filters?: MonthFilters): Promise<MonthContent>;
}

interface Colored {
  tag?: string | null;
  tagColor?: string | null;
}

/** The month's first and last instants as stored day texts, and its day keys. */
export function monthRange(year: number, month: number) {
  const first = localDayStart(year, month, 1);
  const last = new Date(new Date(localDayStart(year, month + 1, 1)).getTime() - 1).toISOString();
  const lastDay = new Date(year, month + 1, 0).getDate();
  const key = (d: number) => dayjs(new Date(year, month, d)).format('YYYY-MM-DD');
  return { first, last, lastDay, firstKey: key(1), lastKey: key(lastDay) };
}

const BARE_DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

/**
 * The day of the month a stored value falls on, or null when it falls outside
 * the month. A stored day text falls on its own local day; a bare day key
 * (which goal deadlines may hold) on that same local day.
 */
function dayOfMonth(value: string | null | undefined, year: number, month: number): number | null {
  if (!value) return null;
  const d = dayjs(value);
  if (!d.isValid() || d.year() !== year || d.month() !== month) return null;
  return BARE_DAY_KEY.test(value) ? Number(value.slice(8, 10)) : d.date();
}

/** Colour and tag come from the linked goal, else the project, else the defaults. */
export function taskColor(goal: Colored | null, project: Colored | null) {
  if (goal?.tagColor) return { dotColor: goal.tagColor, tag: goal.tag ?? null };
  if (project?.tagColor) return { dotColor: project.tagColor, tag: project.tag ?? null };
  return { dotColor: DEFAULT_TASK_COLOR, tag: STANDALONE_TAG };
}

function buildMonth(
  year: number,
  month: number,
  tasks: { task: Task; goal: Colored | null; project: Colored | null }[],
  projects: Project[],
  goals: Goal[],
  reviews: { date: string }[],
): MonthContent {
  const { lastDay } = monthRange(year, month);
  const content: MonthContent = {};
  for (let d = 1; d <= lastDay; d++) content[d] = { tasks: [], projects: [], goals: [], reviewed: false };
  const at = (value: string | null | undefined) => {
    const d = dayOfMonth(value, year, month);
    return d === null ? undefined : content[d];
  };
  for (const r of reviews) {
    const day = at(r.date);
    if (day) day.reviewed = true;
  }
  for (const { task, goal, project } of tasks) {
    at(task.date)?.tasks.push({ ...task, ...taskColor(goal, project) });
  }
  for (const p of projects) at(p.due_date)?.projects.push(p);
  for (const g of goals) at(g.deadline)?.goals.push(g);
  return content;
}

export const localMonthContentService: MonthContentService = {
  async getMonthContent(year, month, filters = {}) {
    const { first, last, firstKey, lastKey } = monthRange(year, month);
    const projectIds = filters.projectIds ?? [];
    const goalIds = filters.goalIds ?? [];
    const clientIds = filters.clientIds ?? [];
    const db = await getDatabase();

    const taskValues: string[] = [first, last];
    const taskConditions: string[] = [];
    const addList = (column: string, ids: readonly string[], values: string[], into: string[]) => {
      if (ids.length === 0) return;
      into.push(`${column} IN (${numbered(ids.length, values.length + 1)})`);
      values.push(...ids);
    };
    addList('t.project_id', projectIds, taskValues, taskConditions);
    addList('t.goal_id', goalIds, taskValues, taskConditions);
    addList('p.client_id', clientIds, taskValues, taskConditions);
    const taskQuery = [
      'SELECT t.*, p.name AS p_name, p.tag AS p_tag, p.tagColor AS p_tagColor,',
      'g.tagColor AS g_tagColor, g.title AS g_title, g.tag AS g_tag',
      'FROM tasks t',
      'LEFT JOIN projects p ON t.project_id = p.id',
      'LEFT JOIN goals g ON t.goal_id = g.id',
      'WHERE t.date >= $1 AND t.date <= $2',
    ].join('\n') + (taskConditions.length ? ` AND (${taskConditions.join(' OR ')})` : '');

    const projectValues: string[] = [first, last];
    const projectConditions: string[] = [];
    addList('id', projectIds, projectValues, projectConditions);
    addList('client_id', clientIds, projectValues, projectConditions);
    const projectQuery =
      'SELECT * FROM projects WHERE due_date >= $1 AND due_date <= $2' +
      projectConditions.map((c) => ` AND ${c}`).join('');

    // A deadline kept as a bare day key is compared as a day key, so that it
    // belongs to its own day in every zone.
    const goalValues: string[] = [first, last, firstKey, lastKey];
    const goalConditions: string[] = [];
    addList('id', goalIds, goalValues, goalConditions);
    const goalQuery =
      'SELECT * FROM goals WHERE ((length(deadline) <> 10 AND deadline >= $1 AND deadline <= $2)' +
      ' OR (length(deadline) = 10 AND deadline >= $3 AND deadline <= $4))' +
      goalConditions.map((c) => ` AND ${c}`).join('');

    const [taskRows, projects, goals, reviews] = await Promise.all([
      db.select<Row>(taskQuery, taskValues),
      db.select<Project>(projectQuery, projectValues),
      db.select<Goal>(goalQuery, goalValues),
      db.select<{ date: string }>('SELECT date FROM day_reviews WHERE date >= $1 AND date <= $2', [first, last]),
    ]);
    const tasks = taskRows.map((row) => {
      const { p_name: _pn, p_tag, p_tagColor, g_title: _gt, g_tag, g_tagColor, ...task } = row;
      return {
        task: task as unknown as Task,
        goal: { tag: p(g_tag), tagColor: p(g_tagColor) },
        project: { tag: p(p_tag), tagColor: p(p_tagColor) },
      };
    });
    return buildMonth(year, month, tasks, projects, goals, reviews);
  },
};

const p = (v: unknown) => (v === null || v === undefined ? null : String(v));

type HostedMonthTask = Task & { projects?: Colored | null; goals?: Colored | null };

export const hostedMonthContentService: MonthContentService = {
  async getMonthContent(year, month, filters = {}) {
    const user = getCachedUser();
    const { first, last, firstKey, lastKey } = monthRange(year, month);
    const projectIds = filters.projectIds ?? [];
    const goalIds = filters.goalIds ?? [];
    const clientIds = filters.clientIds ?? [];

    let tasks = backendClient
      .from('tasks')
      .select('*, projects(name, tag, tagColor), goals(title, tag, tagColor)')
      .eq('user_id', user.id)
      .gte('date', first)
      .lte('date', last);
    if (projectIds.length) tasks = tasks.in('project_id', [...projectIds]);
    if (goalIds.length) tasks = tasks.in('goal_id', [...goalIds]);

    let projects = backendClient
      .from('projects')
      .select('*')
      .eq('user_id', user.id)
      .gte('due_date', first)
      .lte('due_date', last);
    if (projectIds.length) projects = projects.in('id', [...projectIds]);
    if (clientIds.length) projects = projects.in('client_id', [...clientIds]);

    // Stored texts and bare day keys both lie between the lower and the higher
    // of the two bounds; which of them belong to the month is decided per value.
    let goals = backendClient
      .from('goals')
      .select('*')
      .eq('user_id', user.id)
      .gte('deadline', first < firstKey ? first : firstKey)
      .lte('deadline', last > lastKey ? last : lastKey);
    if (goalIds.length) goals = goals.in('id', [...goalIds]);

    const reviews = backendClient
      .from('day_reviews')
      .select('date')
      .eq('user_id', user.id)
      .gte('date', first)
      .lte('date', last);

    // A read the backend refuses fails the whole month, as a failed query does in the
    // local variant: a month built without it would show a month with nothing planned.
    const listOf = async <T>(request: PromiseLike<{ data: unknown; error: { message: string } | null }>): Promise<T[]> => {
      const { data, error } = await request;
      if (error) throw new Error(error.message);
      return Array.isArray(data) ? (data as T[]) : [];
    };
    const [taskRows, projectRows, goalRows, reviewRows] = await Promise.all([
      listOf<HostedMonthTask>(tasks),
      listOf<Project>(projects),
      listOf<Goal>(goals),
      listOf<{ date: string }>(reviews),
    ]);
    const inRange = (g: Goal) =>
      !!g.deadline &&
      (BARE_DAY_KEY.test(g.deadline)
        ? g.deadline >= firstKey && g.deadline <= lastKey
        : g.deadline >= first && g.deadline <= last);
    return buildMonth(
      year,
      month,
      taskRows.map(({ projects: project, goals: goal, ...task }) => ({
        task: task as Task,
        goal: goal ?? null,
        project: project ?? null,
      })),
      projectRows,
      goalRows.filter(inRange),
      reviewRows,
    );
  },
};

const bound = isDesktopApp() ? localMonthContentService : hostedMonthContentService;
export const { getMonthContent } = bound;
