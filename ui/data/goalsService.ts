// Goals: local and hosted variants, bound once by where the interface runs.
import { backendClient } from './backendClient';
import { getDatabase } from './database';
import { isDesktopApp } from './host';
import { executeWithOutbox, numbered } from './outbox';
import type { Goal } from './records';
import { failed, type ServiceResult } from './serviceResult';
import { getCachedUser } from './user';

export interface GoalInput {
  title: string;
  description?: string | null;
  tag?: string | null;
  tagColor?: string | null;
  /** A day key, or the stored day text of today; kept as given. */
  deadline?: string | null;
}

export interface GoalFilters {
  isCompleted?: boolean | null;
  search?: string | null;
}

export interface GoalsService {
  createGoal(goal: GoalInput): Promise<ServiceResult<never>>;
  getGoals(filters?: GoalFilters): Promise<ServiceResult<Goal[]>>;
  updateGoal(id: string, goal: GoalInput): Promise<ServiceResult<never>>;
  toggleGoalCompleted(id: string, completed: boolean): Promise<ServiceResult<never>>;
  deleteGoal(id: string): Promise<ServiceResult<never>>;
  getGoalsByIds(ids: readonly string[] | null | undefined): Promise<ServiceResult<Goal[]>>;
}

const emptyToNull = (v: string | null | undefined) => (v === undefined || v === '' ? null : v);

export const localGoalsService: GoalsService = {
  async createGoal(goal) {
    try {
      const id = crypto.randomUUID();
      await executeWithOutbox({
        query:
          'INSERT INTO goals (id, title, description, tag, tagColor, deadline) VALUES ($1, $2, $3, $4, $5, $6)',
        bindValues: [
          id,
          goal.title,
          goal.description ?? null,
          goal.tag ?? null,
          goal.tagColor ?? null,
          emptyToNull(goal.deadline),
        ],
        operationType: 'create',
        recordId: id,
        table: 'goals',
      });
      return { success: 'Goal created successfully.', id };
    } catch (failure) {
      return failed(failure, 'Failed to create goal.');
    }
  },

  async getGoals(filters = {}) {
    try {
      const { isCompleted = null, search = null } = filters;
      let query = 'SELECT * FROM goals';
      const values: (number | string)[] = [];
      if (isCompleted !== null && search !== null) {
        query += ' WHERE isCompleted = $1 AND title LIKE $2';
        values.push(isCompleted ? 1 : 0, `%${search}%`);
      } else if (isCompleted !== null) {
        query += ' WHERE isCompleted = $1';
        values.push(isCompleted ? 1 : 0);
      } else if (search !== null) {
        query += ' WHERE title LIKE $1';
        values.push(`%${search}%`);
      }
      query += ' ORDER BY created_at DESC';
      const db = await getDatabase();
      return { data: await db.select<Goal>(query, values) };
    } catch (failure) {
      return failed(failure, 'Failed to fetch goals.');
    }
  },

  async updateGoal(id, goal) {
    try {
      await executeWithOutbox({
        query:
          'UPDATE goals SET title = $1, description = $2, tag = $3, tagColor = $4, deadline = $5 WHERE id = $6',
        bindValues: [
          goal.title,
          goal.description ?? null,
          goal.tag ?? null,
          goal.tagColor ?? null,
          emptyToNull(goal.deadline),
          id,
        ],
        operationType: 'update',
        recordId: id,
        table: 'goals',
      });
      return { success: 'Goal updated successfully.' };
    } catch (failure) {
      return failed(failure, 'Failed to update goal.');
    }
  },

  async toggleGoalCompleted(id, completed) {
    try {
      await executeWithOutbox({
        query: 'UPDATE goals SET isCompleted = $1 WHERE id = $2',
        bindValues: [completed ? 1 : 0, id],
        operationType: 'update',
        recordId: id,
        table: 'goals',
      });
      return { success: true };
    } catch (failure) {
      return failed(failure, 'Failed to toggle goal completed.');
    }
  },

  async deleteGoal(id) {
    try {
      await executeWithOutbox({
        query: 'DELETE FROM goals WHERE id = $1',
        bindValues: [id],
        operationType: 'delete',
        recordId: id,
        table: 'goals',
      });
      return { success: 'Goal deleted successfully.' };
    } catch (failure) {
      return failed(failure, 'Failed to delete goal.');
    }
  },

  async getGoalsByIds(ids) {
    try {
      if (!ids) return { data: [] };
      const db = await getDatabase();
      return {
        data: await db.select<Goal>(`SELECT * FROM goals WHERE id IN (${numbered(ids.length)})`, ids),
      };
    } catch (failure) {
      return failed(failure, 'Failed to fetch goals.');
    }
  },
};

export const hostedGoalsService: GoalsService = {
  async createGoal(goal) {
    const user = getCachedUser();
    const id = crypto.randomUUID();
    const { error } = await backendClient.from('goals').insert({
      id,
      user_id: user.id,
      title: goal.title,
      description: goal.description ?? null,
      tag: goal.tag ?? null,
      tagColor: goal.tagColor ?? null,
      deadline: emptyToNull(goal.deadline),
    });
    if (error) return { error: error.message };
    return { success: 'Goal created successfully.', id };
  },

  async getGoals(filters = {}) {
    const user = getCachedUser();
    const { isCompleted = null, search = null } = filters;
    let request = backendClient.from('goals').select('*').eq('user_id', user.id);
    if (isCompleted !== null) request = request.eq('isCompleted', isCompleted);
    if (search) request = request.ilike('title', `%${search}%`);
    const { data, error } = await request.order('created_at', { ascending: false });
    if (error) return { error: error.message };
    return { data: data as Goal[] };
  },

  async updateGoal(id, goal) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('goals')
      .update({
        title: goal.title,
        description: goal.description ?? null,
        tag: goal.tag ?? null,
        tagColor: goal.tagColor ?? null,
        deadline: emptyToNull(goal.deadline),
      })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: 'Goal updated successfully.' };
  },

  async toggleGoalCompleted(id, completed) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('goals')
      .update({ isCompleted: completed })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async deleteGoal(id) {
    const user = getCachedUser();
    const { error } = await backendClient.from('goals').delete().eq('id', id).eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: 'Goal deleted successfully.' };
  },

  async getGoalsByIds(ids) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('goals')
      .select('*')
      .eq('user_id', user.id)
      .in('id', [...(ids ?? [])]);
    if (error) return { error: error.message };
    return { data: data as Goal[] };
  },
};

const bound = isDesktopApp() ? localGoalsService : hostedGoalsService;
export const { createGoal, getGoals, updateGoal, toggleGoalCompleted, deleteGoal, getGoalsByIds } =
  bound;
