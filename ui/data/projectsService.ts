// Projects: the local variant over the local database, the hosted variant over
// the hosted backend, bound once by where the interface runs.
import { backendClient } from './backendClient';
import { getDatabase } from './database';
import { toStoredDayText } from './dates';
import { field, orNull, type FormInput } from './formFields';
import { isDesktopApp } from './host';
import { executeWithOutbox, numbered } from './outbox';
import type { Project } from './records';
import { failed, type ServiceResult } from './serviceResult';
import { getCachedUser } from './user';

export interface ProjectFilters {
  search?: string | null;
  status?: string | readonly string[] | null;
}

export interface ProjectsService {
  createProject(form: FormInput): Promise<ServiceResult<never>>;
  getProjects(filters?: ProjectFilters): Promise<ServiceResult<Project[]>>;
  getProject(id: string): Promise<ServiceResult<Project[]>>;
  updateProject(id: string, form: FormInput): Promise<ServiceResult<never>>;
  deleteProject(id: string): Promise<ServiceResult<never>>;
  getProjectsByIds(ids: readonly string[]): Promise<ServiceResult<Project[]>>;
}

function dueDateText(form: FormInput): string | null {
  const due = orNull(field(form, 'dueDate'));
  return due === null ? null : toStoredDayText(due);
}

function logged(failure: unknown, fallback: string) {
  console.error(fallback, failure);
  return failed(failure, fallback);
}

export const localProjectsService: ProjectsService = {
  async createProject(form) {
    try {
      const id = crypto.randomUUID();
      await executeWithOutbox({
        query:
          'INSERT INTO projects (id, name, client_id, type, status, due_date, description, tag, tagColor) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)',
        bindValues: [
          id,
          field(form, 'name'),
          orNull(field(form, 'client_id')),
          field(form, 'type'),
          field(form, 'status'),
          dueDateText(form),
          field(form, 'description'),
          orNull(field(form, 'tag')),
          orNull(field(form, 'tagColor')),
        ],
        operationType: 'create',
        recordId: id,
        table: 'projects',
      });
      return { success: 'Project created successfully.', id };
    } catch (failure) {
      return logged(failure, 'Failed to create project.');
    }
  },

  async getProjects(filters = {}) {
    try {
      const conditions: string[] = [];
      const values: string[] = [];
      const search = filters.search?.trim() ?? '';
      if (search !== '') {
        values.push(`%${search}%`);
        conditions.push(`name LIKE $${values.length}`);
      }
      const { status } = filters;
      if (typeof status === 'string' && status !== '') {
        values.push(status);
        conditions.push(`status LIKE $${values.length}`);
      } else if (Array.isArray(status)) {
        const alternatives = status.map((s: string) => {
          values.push(s);
          return `status LIKE $${values.length}`;
        });
        conditions.push(alternatives.length ? `(${alternatives.join(' OR ')})` : '0');
      }
      const where = conditions.length ? ` WHERE ${conditions.join(' AND ')}` : '';
      const db = await getDatabase();
      return { data: await db.select<Project>(`SELECT * FROM projects${where}`, values) };
    } catch (failure) {
      return logged(failure, 'Failed to fetch projects.');
    }
  },

  async getProject(id) {
    try {
      const db = await getDatabase();
      return { data: await db.select<Project>('SELECT * FROM projects WHERE id = $1', [id]) };
    } catch (failure) {
      return logged(failure, 'Failed to fetch projects.');
    }
  },

  async updateProject(id, form) {
    try {
      await executeWithOutbox({
        query:
          'UPDATE projects SET name = $1, type = $2, status = $3, description = $4, due_date = $5, tag = $6, tagColor = $7 WHERE id = $8',
        bindValues: [
          field(form, 'name'),
          field(form, 'type'),
          field(form, 'status'),
          field(form, 'description'),
          dueDateText(form),
          orNull(field(form, 'tag')),
          orNull(field(form, 'tagColor')),
          id,
        ],
        operationType: 'update',
        recordId: id,
        table: 'projects',
      });
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to update project.');
    }
  },

  async deleteProject(id) {
    try {
      await executeWithOutbox({
        query: 'DELETE FROM projects WHERE id = $1',
        bindValues: [id],
        operationType: 'delete',
        recordId: id,
        table: 'projects',
      });
      return { success: true };
    } catch (failure) {
      return logged(failure, 'Failed to delete project.');
    }
  },

  async getProjectsByIds(ids) {
    try {
      if (ids.length === 0) return { data: [] };
      const db = await getDatabase();
      return {
        data: await db.select<Project>(`SELECT * FROM projects WHERE id IN (${numbered(ids.length)})`, ids),
      };
    } catch (failure) {
      return logged(failure, 'Failed to fetch projects.');
    }
  },
};

export const hostedProjectsService: ProjectsService = {
  async createProject(form) {
    const user = getCachedUser();
    const id = crypto.randomUUID();
    const { error } = await backendClient.from('projects').insert({
      id,
      user_id: user.id,
      name: field(form, 'name'),
      client_id: orNull(field(form, 'client_id')),
      type: field(form, 'type'),
      status: field(form, 'status'),
      due_date: dueDateText(form),
      description: field(form, 'description'),
      tag: orNull(field(form, 'tag')),
      tagColor: orNull(field(form, 'tagColor')),
    });
    if (error) return { error: error.message };
    return { success: 'Project created successfully.', id };
  },

  async getProjects(filters = {}) {
    const user = getCachedUser();
    let request = backendClient.from('projects').select('*').eq('user_id', user.id);
    const search = filters.search?.trim() ?? '';
    if (search !== '') request = request.ilike('name', `%${search}%`);
    const { status } = filters;
    if (typeof status === 'string' && status !== '') request = request.eq('status', status);
    else if (Array.isArray(status)) request = request.in('status', [...status]);
    const { data, error } = await request;
    if (error) return { error: error.message };
    return { data: data as Project[] };
  },

  async getProject(id) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('projects')
      .select('*')
      .eq('user_id', user.id)
      .eq('id', id);
    if (error) return { error: error.message };
    return { data: data as Project[] };
  },

  async updateProject(id, form) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('projects')
      .update({
        name: field(form, 'name'),
        type: field(form, 'type'),
        status: field(form, 'status'),
        description: field(form, 'description'),
        due_date: dueDateText(form),
        tag: orNull(field(form, 'tag')),
        tagColor: orNull(field(form, 'tagColor')),
      })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async deleteProject(id) {
    const user = getCachedUser();
    const { error } = await backendClient.from('projects').delete().eq('id', id).eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: true };
  },

  async getProjectsByIds(ids) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('projects')
      .select('*')
      .eq('user_id', user.id)
      .in('id', [...ids]);
    if (error) return { error: error.message };
    return { data: data as Project[] };
  },
};

const bound = isDesktopApp() ? localProjectsService : hostedProjectsService;
export const {
  createProject,
  getProjects,
  getProject,
  updateProject,
  deleteProject,
  getProjectsByIds,
} = bound;
