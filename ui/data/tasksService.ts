// Tasks: local and hosted variants, bound once by where the interface runs.
import { backendClient } from './backendClient';
import { getDatabase, type Row } from './database';
import { toStoredDayText } from './dates';
import { isDesktopApp } from './host';
import { executeAllWithOutbox, executeWithOutbox, numbered } from './outbox';
import { updateColumnWithOutbox } from './outboxColumnWrite';
import type { GoalLink, Task, TaskLink, TaskOfDay } from './records';
import { failed, type ServiceResult } from './serviceResult';
import { getCachedUser } from './user';

export interface NewTask {
  title: string;
  projectId?: string | null;
  goalId?: string | null;
  tags: readonly string[];
  /** A day key. */
  date: string;
  position: number;
}

export interface TaskChanges {
  title: string;
  description?: string | null;
  /** A day key or a stored day text. */
  date: string;
  tags: readonly string[];
  projectId?: string | null;
  goalId?: string | null;
}

export interface TaskFilters {
  startDate?: string | null;
  endDate?: string | null;
  completed?: boolean | null;
}

export interface DayQuery {
  date: string;
  projectIds?: readonly string[];
  goalsIds?: readonly string[];
  /** Keeps tasks whose project belongs to one of these clients. */
  clientIds?: readonly string[];
}

export interface TasksService {
  createTask(task: NewTask): Promise<ServiceResult<never>>;
  getTasks(filters?: TaskFilters): Promise<ServiceResult<Task[]>>;
  getTasksByDate(query: DayQuery): Promise<ServiceResult<TaskOfDay[]>>;
  getTaskById(id: string): Promise<ServiceResult<Task[]>>;
  updateTask(id: string, changes: TaskChanges): Promise<ServiceResult<never>>;
  updateTaskPositions(list: readonly { id: string; position: number }[]): Promise<ServiceResult<never>>;
  toggleTaskCompleted(id: string, completed: boolean): Promise<ServiceResult<never>>;
  deleteTask(id: string): Promise<ServiceResult<never>>;
  /**
   * Moves tasks to `targetDay` (a day key; the review passes the day after the
   * reviewed day), stored as that day's own local midnight.
   */
  transferTasksToTomorrow(ids: readonly string[], targetDay: string): Promise<ServiceResult<never>>;
}

const emptyToNull = (v: string | null | undefined) => (v === undefined || v === '' ? null : v);

function logged(failure: unknown, fallback: string) {
  console.error(fallback, failure);
  return failed(failure, fallback);
}

const JOIN_COLUMNS = ['p_name', 'p_tag', 'p_tagColor', 'g_title', 'g_tag', 'g_tagColor'] as const;

function taskOfDay(row: Row): TaskOfDay {
  const task: Row = { ...row };
  for (const c of JOIN_COLUMNS) delete task[c];
  const text = (v: unknown) => (v === null || v === undefined ? null : String(v));
  const project: TaskLink | null = row.p_name
    ? { name: String(row.p_name), tag: text(row.p_tag), tagColor: text(row.p_tagColor) }
    : null;
  const goal: GoalLink | null = row.g_title
    ? { title: String(row.g_title), tag: text(row.g_tag), tagColor: text(row.g_tagColor) }
    : null;
  return { ...(task as unknown as Task), project, goal };
}

/** `or` filter text of in-lists, each id quoted so that it stays one value. */
export function inListFilters(lists: readonly (readonly [string, readonly string[]])[]): string {
  const quote = (v: string) => `"${v.replace(/["\\]/g, '\\$&')}"`;
  return lists
    .filter(([, ids]) => ids.length > 0)
    .map(([column, ids]) => `${column}.in.(${ids.map(quote).join(',')})`)
    .join(',');
}

export const localTasksService: TasksService = {
  async createTask(task) {
    try {
      const id = crypto.randomUUID();
      await executeWithOutbox({
        query:
          'INSERT INTO tasks (id, title, project_id, goal_id, tags, date, position, completed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
        bindValues: [
          id,
          task.title,
          emptyToNull(task.projectId),
          emptyToNull(task.goalId),
          [...task.tags],
          toStoredDayText(task.date),
          task.position,
          0,
        ],
        operationType: 'create',
        recordId: id,
        table: 'tasks',
      });
      return { success: 'Task created successfully.' };
    } catch (failure) {
      return logged(failure, 'Failed to create task.');
    }
  },

  async getTasks(filters = {}) {
    try {
      const conditions: string[] = [];
      const values: (string | number)[] = [];
      if (filters.startDate) {
        values.push(toStoredDayText(filters.startDate));
        conditions.push(`date >= $${values.length}`);
      }
      if (filters.endDate) {
        values.push(toStoredDayText(filters.endDate));
        conditions.push(`date <= $${values.length}`);
      }
      if (filters.completed !== undefined && filters.completed !== null) {
        values.push(filters.completed ? 1 : 0);
        conditions.push(`completed = $${values.length}`);
      }
      const where = conditions.length ? ` WHERE ${conditions.join(' AND ')}` : '';
      const db = await getDatabase();
      return { data: await db.select<Task>(`SELECT * FROM tasks${where} ORDER BY created_at DESC`, values) };
    } catch (failure) {
      return logged(failure, 'Failed to fetch tasks.');
    }
  },

  async getTasksByDate({ date, projectIds = [], goalsIds = [], clientIds = [] }) {
    try {
      // The selections widen each other, as in the month content: a task is kept
      // when its project, its goal or its project's client is selected.
      const values: string[] = [toStoredDayText(date)];
      const lists: string[] = [];
      const addList = (column: string, ids: readonly string[]) => {
        if (ids.length === 0) return;
        lists.push(`${column} IN (${numbered(ids.length, values.length + 1)})`);
        values.push(...ids);
      };
      addList('t.project_id', projectIds);
      addList('t.goal_id', goalsIds);
      addList('p.client_id', clientIds);
      const query = [
        'SELECT t.*,',
        'p.name AS p_name, p.tag AS p_tag, p.tagColor AS p_tagColor,',
        'g.title AS g_title, g.tag AS g_tag, g.tagColor AS g_tagColor',
        'FROM tasks t',
        'LEFT JOIN projects p ON t.project_id = p.id',
        'LEFT JOIN goals g ON t.goal_id = g.id',
        `WHERE t.date = $1${lists.length ? ` AND (${lists.join(' OR ')})` : ''}`,
        'ORDER BY t.position ASC',
      ].join('\n');
      const db = await getDatabase();
      const rows = await db.select<Row>(query, values);
      return { data: rows.map(taskOfDay) };
    } catch (failure) {
      return logged(failure, 'Failed to fetch tasks by date.');
    }
  },

  async getTaskById(id) {
    try {
      const db = await getDatabase();
      return { data: await db.select<Task>('SELECT * FROM tasks WHERE id = $1', [id]) };
    } catch (failure) {
      return logged(failure, 'Failed to fetch task.');
    }
  },

  async updateTask(id, changes) {
    try {
      await executeWithOutbox({
        query:
          'UPDATE tasks SET title = $1, description = $2, date = $3, tags = $4, project_id = $5, goal_id = $6 WHERE id = $7',
        bindValues: [
          changes.title,
          changes.description ?? '',
          toStoredDayText(changes.date),
          JSON.stringify(changes.tags),
          emptyToNull(changes.projectId),
          emptyToNull(changes.goalId),
          id,
        ],
        operationType: 'update',
        recordId: id,
        table: 'tasks',
      });
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to update task.');
    }
  },

  async updateTaskPositions(list) {
    try {
      // One transaction for the whole order: a failure keeps the stored order.
      await updateColumnWithOutbox(
        'tasks',
        'position',
        list.map(({ id, position }) => ({ id, value: position })),
      );
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to update task positions.');
    }
  },

  async toggleTaskCompleted(id, completed) {
    try {
      await executeWithOutbox({
        query: 'UPDATE tasks SET completed = $1 WHERE id = $2',
        bindValues: [completed ? 1 : 0, id],
        operationType: 'update',
        recordId: id,
        table: 'tasks',
      });
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to toggle task completed.');
    }
  },

  async deleteTask(id) {
    try {
      await executeWithOutbox({
        query: 'DELETE FROM tasks WHERE id = $1',
        bindValues: [id],
        operationType: 'delete',
        recordId: id,
        table: 'tasks',
      });
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to delete task.');
    }
  },

  async transferTasksToTomorrow(ids, targetDay) {
    try {
      const tomorrow = toStoredDayText(targetDay);
      // One transaction for all the moves: a failure moves none.
      await executeAllWithOutbox(
        ids.map((id) => ({
          query: 'UPDATE tasks SET date = $1 WHERE id = $2',
          bindValues: [tomorrow, id],
          operationType: 'update',
          recordId: id,
          table: 'tasks',
        })),
      );
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to transfer tasks to tomorrow.');
    }
  },
};

type HostedTaskRow = Task & { projects?: TaskLink | null; goals?: GoalLink | null };

export const hostedTasksService: TasksService = {
  async createTask(task) {
    const user = getCachedUser();
    const { error } = await backendClient.from('tasks').insert({
      id: crypto.randomUUID(),
      user_id: user.id,
      title: task.title,
      project_id: emptyToNull(task.projectId),
      goal_id: emptyToNull(task.goalId),
      tags: [...task.tags],
      date: toStoredDayText(task.date),
      position: task.position,
      completed: false,
    });
    if (error) return { error: error.message };
    return { success: 'Task created successfully.' };
  },

  async getTasks(filters = {}) {
    const user = getCachedUser();
    let request = backendClient.from('tasks').select('*').eq('user_id', user.id);
    if (filters.startDate) request = request.gte('date', toStoredDayText(filters.startDate));
    if (filters.endDate) request = request.lte('date', toStoredDayText(filters.endDate));
    if (filters.completed !== undefined && filters.completed !== null) {
      request = request.eq('completed', filters.completed);
    }
    const { data, error } = await request.order('created_at', { ascending: false });
    if (error) return { error: error.message };
    return { data: data as Task[] };
  },

  async getTasksByDate({ date, projectIds = [], goalsIds = [], clientIds = [] }) {
    const user = getCachedUser();
    let clientProjectIds: string[] = [];
    if (clientIds.length) {
      const { data, error } = await backendClient
        .from('projects')
        .select('id')
        .eq('user_id', user.id)
        .in('client_id', [...clientIds]);
      if (error) return { error: error.message };
      clientProjectIds = (data as { id: string }[]).map((p) => p.id);
      // A client with no projects still narrows the list: to nothing of its own.
      if (clientProjectIds.length === 0 && projectIds.length === 0 && goalsIds.length === 0) return { data: [] };
    }
    let request = backendClient
      .from('tasks')
      .select('*, projects(name, tag, tagColor), goals(title, tag, tagColor)')
      .eq('user_id', user.id)
      .eq('date', toStoredDayText(date));
    const or = inListFilters([
      ['project_id', [...new Set([...projectIds, ...clientProjectIds])]],
      ['goal_id', goalsIds],
    ]);
    if (or !== '') request = request.or(or);
    const { data, error } = await request.order('position', { ascending: true });
    if (error) return { error: error.message };
    return {
      data: (data as HostedTaskRow[]).map(({ projects, goals, ...task }) => ({
        ...task,
        project: projects ?? null,
        goal: goals ?? null,
      })),
    };
  },

  async getTaskById(id) {
    const user = getCachedUser();
    const { data, error } = await backendClient.from('tasks').select('*').eq('user_id', user.id).eq('id', id);
    if (error) return { error: error.message };
    return { data: data as Task[] };
  },

  async updateTask(id, changes) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('tasks')
      .update({
        title: changes.title,
        description: changes.description ?? '',
        date: toStoredDayText(changes.date),
        tags: [...changes.tags],
        project_id: emptyToNull(changes.projectId),
        goal_id: emptyToNull(changes.goalId),
      })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async updateTaskPositions(list) {
    const user = getCachedUser();
    // The backend changes many rows at once only by upsert, which needs each row's
    // required columns and would bring back a task deleted meanwhile; so one update
    // per task, all sent at once. The first failure in list order is reported.
    const results = await Promise.all(
      list.map(({ id, position }) =>
        backendClient.from('tasks').update({ position }).eq('id', id).eq('user_id', user.id),
      ),
    );
    const refusal = results.find((result) => result.error)?.error;
    if (refusal) return { error: refusal.message };
    return { success: true };
  },

  async toggleTaskCompleted(id, completed) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('tasks')
      .update({ completed })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async deleteTask(id) {
    const user = getCachedUser();
    const { error } = await backendClient.from('tasks').delete().eq('id', id).eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async transferTasksToTomorrow(ids, targetDay) {
    const user = getCachedUser();
    const tomorrow = toStoredDayText(targetDay);
    for (const id of ids) {
      const { error } = await backendClient
        .from('tasks')
        .update({ date: tomorrow })
        .eq('id', id)
        .eq('user_id', user.id);
      if (error) return { error: error.message };
    }
    return { success: true };
  },
};

const bound = isDesktopApp() ? localTasksService : hostedTasksService;
export const {
  createTask,
  getTasks,
  getTasksByDate,
  getTaskById,
  updateTask,
  updateTaskPositions,
  toggleTaskCompleted,
  deleteTask,
  transferTasksToTomorrow,
} = bound;
