// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { projectKeys, type Project } from '../../data';
import { REMOVED_TEXT } from '../../kit';
import { advance, flush, renderWithCache } from '../renderWithCache.testkit';

const services = vi.hoisted(() => ({
  createProject: vi.fn(),
  updateProject: vi.fn(),
  getProjects: vi.fn(),
  getProject: vi.fn(),
  getClients: vi.fn(),
}));
vi.mock('../../data/projectsService', async (original) => ({ ...(await original<object>()), ...services }));
vi.mock('../../data/clientsService', async (original) => ({ ...(await original<object>()), getClients: services.getClients }));

const { ProjectForm } = await import('./ProjectForm');
const { ProjectsPage } = await import('./ProjectsPage');

const alerts = () => screen.queryAllByRole('alert').map((a) => a.textContent);
const submitButton = () => screen.getByRole('button', { name: /Add Project|Update|Loading|Success|Error/ }) as HTMLButtonElement;

async function choose(label: string, option: string) {
  fireEvent.click(screen.getByRole('button', { name: label }));
  fireEvent.click(within(screen.getByRole('listbox')).getByRole('option', { name: option }));
  await flush();
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  services.getClients.mockResolvedValue({ data: [{ id: 'c1', name: 'Acme', email: null, company: null, created_at: '', updated_at: '', projects: [] }] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  Object.values(services).forEach((fn) => fn.mockReset());
});

describe('ProjectForm', () => {
  it('shows each missing choice under its field, focuses Tag, sends nothing; a choice clears its message at once', async () => {
    renderWithCache(<ProjectForm />);
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Site' } });
    fireEvent.submit(submitButton());
    await flush();
    expect(alerts()).toEqual(['Type is required', 'Status is required', 'Tag is required']);
    expect(document.activeElement).toBe(screen.getByLabelText('Tag'));
    expect(services.createProject).not.toHaveBeenCalled();
    await choose('Type', 'Retainer');
    expect(alerts()).toEqual(['Status is required', 'Tag is required']);
  });

  it('keeps Add Project disabled for an empty or blank name', async () => {
    renderWithCache(<ProjectForm />);
    expect(submitButton().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: '   ' } });
    await flush();
    expect(submitButton().disabled).toBe(true);
  });

  it('sends the form data (client, blank tag trimmed), then Success! for 1 s and the add defaults', async () => {
    services.createProject.mockResolvedValue({ success: 'Project created successfully.', id: 'p1' });
    const onSuccess = vi.fn();
    renderWithCache(<ProjectForm onSuccess={onSuccess} />);
    await flush();
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: ' Site ' } });
    await choose('Client', 'Acme');
    await choose('Type', 'One-time');
    await choose('Status', 'On Hold');
    fireEvent.change(screen.getByLabelText('Tag'), { target: { value: '  ' } });
    fireEvent.submit(submitButton());
    await flush();
    expect(services.createProject).toHaveBeenCalledWith({
      client_id: 'c1',
      name: ' Site ',
      type: 'One-time',
      status: 'on-hold',
      description: '',
      tag: '',
      tagColor: '#3b82f6',
    });
    expect(submitButton().textContent).toBe('Success!');
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('');
    expect(screen.getByRole('button', { name: 'Client' }).textContent).toBe('Internal');
    await advance(1000);
    expect(submitButton().textContent).toBe('Add Project');
    expect(onSuccess).toHaveBeenCalledTimes(1);
  });

  it('edits with the client read-only; a failed update shows Error! for 2 s and keeps the typed values', async () => {
    services.updateProject.mockResolvedValue({ error: 'Failed to update project.' });
    const project: Project = {
      id: 'p1',
      client_id: 'c1',
      name: 'Site',
      status: 'active',
      type: 'Project',
      due_date: null,
      description: '',
      tag: 'Web',
      tagColor: '#3b82f6',
      created_at: '',
      updated_at: '',
    };
    renderWithCache(<ProjectForm project={project} />);
    await flush();
    const client = screen.getByLabelText('Client') as HTMLInputElement;
    expect(client.readOnly).toBe(true);
    expect(client.value).toBe('Acme');
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Site v2' } });
    fireEvent.submit(submitButton());
    await flush();
    expect(services.updateProject).toHaveBeenCalledWith('p1', expect.objectContaining({ name: 'Site v2', tag: 'Web' }));
    expect(submitButton().textContent).toBe('Error!');
    await advance(1999);
    expect(submitButton().textContent).toBe('Error!');
    await advance(1);
    expect(submitButton().textContent).toBe('Update');
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Site v2');
  });
});

describe('ProjectsPage edit dialog', () => {
  it('follows the project as the list is read again: the other writer\'s name, status and description show, the typed tag stays, Update sends both', async () => {
    let stored: Project = {
      id: 'p1',
      client_id: 'c1',
      name: 'Site',
      status: 'active',
      type: 'Project',
      due_date: '2026-05-01',
      description: 'Landing page',
      tag: 'Web',
      tagColor: '#22c55e',
      created_at: '',
      updated_at: '',
    };
    services.getProjects.mockImplementation(async () => ({ data: [stored] }));
    services.updateProject.mockResolvedValue({ success: true });
    const { queryClient } = renderWithCache(<ProjectsPage />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Edit project' }));
    const dialog = within(screen.getByRole('dialog'));
    const field = (label: string) => dialog.getByLabelText(label) as HTMLInputElement;
    const reread = async () => {
      await act(() => queryClient.invalidateQueries({ queryKey: projectKeys.all }));
      await flush();
    };

    // Changed elsewhere before the user types: the dialog shows it and still counts as unchanged.
    stored = { ...stored, name: 'Site relaunch' };
    await reread();
    expect(field('Name').value).toBe('Site relaunch');
    expect(submitButton().disabled).toBe(true);

    fireEvent.change(field('Tag'), { target: { value: 'Web design' } });
    await flush();
    stored = { ...stored, name: 'Site 2027', status: 'on-hold', description: 'Whole site' };
    await reread();
    expect(field('Name').value).toBe('Site 2027');
    expect(dialog.getByRole('button', { name: 'Status' }).textContent).toBe('On Hold');
    expect(field('Description').value).toBe('Whole site');
    expect(field('Tag').value).toBe('Web design');

    fireEvent.submit(submitButton());
    await flush();
    expect(services.updateProject).toHaveBeenCalledWith('p1', {
      client_id: 'c1',
      dueDate: '2026-05-01',
      name: 'Site 2027',
      type: 'Project',
      status: 'on-hold',
      description: 'Whole site',
      tag: 'Web design',
      tagColor: '#22c55e',
    });
  });
});

describe('ProjectsPage edit dialog beside other writers', () => {
  it('completed elsewhere: the card goes to the collapsed section, the dialog stays with the typed tag; a save that finds it deleted says so', async () => {
    let stored: Project | null = {
      id: 'p1',
      client_id: null,
      name: 'Site',
      status: 'active',
      type: 'Project',
      due_date: null,
      description: 'Landing page',
      tag: 'Web',
      tagColor: '#22c55e',
      created_at: '',
      updated_at: '',
    };
    services.getProjects.mockImplementation(async () => ({ data: stored ? [stored] : [] }));
    services.getProject.mockImplementation(async () => ({ data: stored ? [stored] : [] }));
    services.updateProject.mockResolvedValue({ success: true });
    const { queryClient } = renderWithCache(<ProjectsPage />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Edit project' }));
    await flush();
    const dialog = () => within(screen.getByRole('dialog'));
    const field = (label: string) => dialog().getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field('Tag'), { target: { value: 'Web design' } });
    await flush();

    // The assistant completes the project and rewrites its description; the window reads again.
    stored = { ...stored, status: 'completed', description: 'Whole site' };
    await act(() => queryClient.invalidateQueries());
    await flush();
    expect(document.querySelector('[data-project-id="p1"]')).toBeNull();
    expect(field('Tag').value).toBe('Web design');
    expect(field('Description').value).toBe('Whole site');
    expect(dialog().getByRole('button', { name: 'Status' }).textContent).toBe('Completed');

    // Deleted just before the save arrives: the update changes nothing, and the dialog says so.
    stored = null;
    fireEvent.submit(submitButton());
    await flush();
    expect(services.updateProject).toHaveBeenCalledTimes(1);
    expect(dialog().getByRole('alert').textContent).toBe(REMOVED_TEXT);
    expect(field('Tag').value).toBe('Web design');
    expect(submitButton().textContent).toBe('Update');
    expect(submitButton().disabled).toBe(true);
  });
});
