// Clients with their project summaries: local and hosted variants, bound once
// by where the interface runs.
import { backendClient } from './backendClient';
import { getDatabase } from './database';
import { field, orNull, type FormInput } from './formFields';
import { isDesktopApp } from './host';
import { executeWithOutbox } from './outbox';
import type { ClientWithProjects, ProjectSummary } from './records';
import { failed, type ServiceResult } from './serviceResult';
import { getCachedUser } from './user';

export interface ClientsService {
  createClient(form: FormInput): Promise<ServiceResult<never>>;
  getClients(filters?: { search?: string | null }): Promise<ServiceResult<ClientWithProjects[]>>;
  getClient(id: string): Promise<ServiceResult<ClientWithProjects | null>>;
  updateClient(id: string, form: FormInput): Promise<ServiceResult<never>>;
  deleteClient(id: string): Promise<ServiceResult<never>>;
}

/** One client and its project summaries as a single JSON column `client`. */
const clientWithProjectsJson = `json_object(
  'id', c.id,
  'name', c.name,
  'email', c.email,
  'company', c.company,
  'created_at', c.created_at,
  'updated_at', c.updated_at,
  'projects', json(
    COALESCE(
      json_group_array(
        json_object(
          'id', p.id,
          'name', p.name,
          'status', p.status,
          'type', p.type,
          'tag', p.tag,
          'tagColor', p.tagColor
        )
      ) FILTER (WHERE p.id IS NOT NULL),
      '[]'
    )
  )
) AS client`;

function parseClient(value: unknown): ClientWithProjects {
  // The bridge hands JSON text over as a string; take structured data as it is.
  return (typeof value === 'string' ? JSON.parse(value) : value) as ClientWithProjects;
}

const PROJECT_SUMMARY = 'projects(id, name, status, type, tag, tagColor)';

type HostedClientRow = Omit<ClientWithProjects, 'projects'> & { projects?: ProjectSummary[] | null };

const withProjects = (row: HostedClientRow): ClientWithProjects => ({
  ...row,
  projects: row.projects ?? [],
});

export const localClientsService: ClientsService = {
  async createClient(form) {
    try {
      const id = crypto.randomUUID();
      await executeWithOutbox({
        query: 'INSERT INTO clients (id, name, email, company) VALUES ($1, $2, $3, $4)',
        bindValues: [id, field(form, 'name'), orNull(field(form, 'email')), orNull(field(form, 'company'))],
        operationType: 'create',
        recordId: id,
        table: 'clients',
      });
      return { success: 'Client created successfully.', id };
    } catch (failure) {
      return failed(failure, 'Failed to create client.');
    }
  },

  async getClients(filters = {}) {
    try {
      const search = filters.search?.trim() ?? '';
      let query = `SELECT ${clientWithProjectsJson} FROM clients c LEFT JOIN projects p ON p.client_id = c.id`;
      const values: string[] = [];
      if (search !== '') {
        query += ' WHERE c.name LIKE $1';
        values.push(`%${search}%`);
      }
      query += ' GROUP BY c.id ORDER BY c.created_at DESC';
      const db = await getDatabase();
      const rows = await db.select<{ client: unknown }>(query, values);
      return { data: rows.map((r) => parseClient(r.client)) };
    } catch (failure) {
      return failed(failure, 'Failed to fetch clients.');
    }
  },

  async getClient(id) {
    try {
      const db = await getDatabase();
      const rows = await db.select<{ client: unknown }>(
        `SELECT ${clientWithProjectsJson} FROM clients c LEFT JOIN projects p ON p.client_id = c.id WHERE c.id = $1 GROUP BY c.id`,
        [id],
      );
      return { data: rows[0] ? parseClient(rows[0].client) : null };
    } catch (failure) {
      return failed(failure, 'Failed to fetch client.');
    }
  },

  async updateClient(id, form) {
    try {
      await executeWithOutbox({
        query: 'UPDATE clients SET name = $1, email = $2 WHERE id = $3',
        bindValues: [field(form, 'name'), field(form, 'email'), id],
        operationType: 'update',
        recordId: id,
        table: 'clients',
      });
      return { success: 'Client updated successfully.' };
    } catch (failure) {
      return failed(failure, 'Failed to update client.');
    }
  },

  async deleteClient(id) {
    try {
      await executeWithOutbox({
        query: 'DELETE FROM clients WHERE id = $1',
        bindValues: [id],
        operationType: 'delete',
        recordId: id,
        table: 'clients',
      });
      return { success: 'Client deleted successfully.' };
    } catch (failure) {
      return failed(failure, 'Failed to delete client.');
    }
  },
};

export const hostedClientsService: ClientsService = {
  async createClient(form) {
    const user = getCachedUser();
    const id = crypto.randomUUID();
    const { error } = await backendClient.from('clients').insert({
      id,
      user_id: user.id,
      name: field(form, 'name'),
      email: orNull(field(form, 'email')),
      company: orNull(field(form, 'company')),
    });
    if (error) return { error: error.message };
    return { success: 'Client created successfully.', id };
  },

  async getClients(filters = {}) {
    const user = getCachedUser();
    const search = filters.search?.trim() ?? '';
    let request = backendClient.from('clients').select(`*, ${PROJECT_SUMMARY}`).eq('user_id', user.id);
    if (search !== '') request = request.ilike('name', `%${search}%`);
    const { data, error } = await request.order('created_at', { ascending: false });
    if (error) return { error: error.message };
    return { data: (data as HostedClientRow[]).map(withProjects) };
  },

  async getClient(id) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('clients')
      .select(`*, ${PROJECT_SUMMARY}`)
      .eq('user_id', user.id)
      .eq('id', id)
      .single();
    if (error) return { error: error.message };
    return { data: withProjects(data as HostedClientRow) };
  },

  async updateClient(id, form) {
    const user = getCachedUser();
    const { error } = await backendClient
      .from('clients')
      .update({ name: field(form, 'name'), email: field(form, 'email') })
      .eq('id', id)
      .eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: 'Client updated successfully.' };
  },

  async deleteClient(id) {
    const user = getCachedUser();
    const { error } = await backendClient.from('clients').delete().eq('id', id).eq('user_id', user.id);
    if (error) return { error: error.message };
    return { success: 'Client deleted successfully.' };
  },
};

const bound = isDesktopApp() ? localClientsService : hostedClientsService;
export const { createClient, getClients, getClient, updateClient, deleteClient } = bound;
