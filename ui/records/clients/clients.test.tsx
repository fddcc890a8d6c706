// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClientWithProjects } from '../../data';
import { REMOVED_TEXT } from '../../kit';
import { advance, flush, renderWithCache, shown } from '../renderWithCache.testkit';

const services = vi.hoisted(() => ({ createClient: vi.fn(), updateClient: vi.fn(), deleteClient: vi.fn(), getClient: vi.fn(), getClients: vi.fn() }));
vi.mock('../../data/clientsService', async (original) => ({ ...(await original<object>()), ...services }));

const { ClientForm } = await import('./ClientForm');
const { ClientCard } = await import('./ClientCard');
const { clientFormSchema } = await import('./clientForm');

const alerts = () => screen.queryAllByRole('alert').map((a) => a.textContent);
const button = (name: RegExp) => screen.getByRole('button', { name }) as HTMLButtonElement;

const acme: ClientWithProjects = {
  id: 'c1',
  name: 'Acme',
  email: 'ops@acme.com',
  company: null,
  created_at: '',
  updated_at: '',
  projects: [{ id: 'p1', name: 'Site', status: 'on-hold', type: 'Retainer', tag: 'Web', tagColor: '#22c55e' }],
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  services.getClient.mockResolvedValue({ data: acme });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  Object.values(services).forEach((fn) => fn.mockReset());
});

describe('clientFormSchema', () => {
  it.each([
    [{ name: '' }, ['Client name is required']],
    [{ name: '   ' }, []],
    [{ name: 'Acme', email: '' }, []],
    [{ name: 'Acme', email: 'ops@acme.com' }, []],
    [{ name: 'Acme', email: 'ops@localhost' }, ['Invalid email format']],
    [{ name: 'Acme', email: 'ops@acme.c' }, ['Invalid email format']],
    [{ name: 'Acme', email: 'ops..x@acme.com' }, ['Invalid email format']],
  ])('%j gives %j', (values, messages) => {
    const result = clientFormSchema.safeParse(values);
    expect(result.success ? [] : result.error.issues.map((issue) => issue.message)).toEqual(messages);
  });
});

describe('ClientForm', () => {
  it('shows the address message under the field, then adds with the name as typed and no empty address', async () => {
    services.createClient.mockResolvedValue({ success: 'Client created successfully.', id: 'c2' });
    renderWithCache(<ClientForm />);
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: ' Globex ' } });
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'hr@globex' } });
    fireEvent.submit(button(/Add Client/));
    await flush();
    expect(alerts()).toEqual(['Invalid email format']);
    expect(document.activeElement).toBe(screen.getByLabelText('Email'));
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: '' } });
    await flush();
    expect(alerts()).toEqual([]);
    fireEvent.submit(button(/Add Client/));
    await flush();
    expect(services.createClient).toHaveBeenCalledWith({ name: ' Globex ' });
    expect(button(/Success!/)).toBeTruthy();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('');
    await advance(1000);
    expect(button(/Add Client/).disabled).toBe(true);
  });
});

describe('ClientDetailsModal', () => {
  it('saves, keeps Success! for 2 s, then closes; opened again it shows what was saved', async () => {
    services.updateClient.mockResolvedValue({ success: 'Client updated successfully.' });
    renderWithCache(<ClientCard client={acme} />);
    expect(screen.getByText('1 project')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    expect(screen.getByText('Projects (1)')).toBeTruthy();
    expect(screen.getByText('On Hold')).toBeTruthy();
    expect(button(/Save Changes/).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: '' } });
    await flush();
    fireEvent.submit(button(/Save Changes/));
    await flush();
    expect(services.updateClient).toHaveBeenCalledWith('c1', { name: 'Acme' });
    await advance(1999);
    expect(button(/Success!/)).toBeTruthy();
    await advance(1);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe('');
  });

  it('follows the client as the list is read again, keeping what was typed, open or closed', async () => {
    const { rerender, queryClient } = renderWithCache(<ClientCard client={acme} />);
    const listed = (client: ClientWithProjects) => rerender(shown(<ClientCard client={client} />, queryClient));
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'hello@acme.com' } });
    await flush();

    // Renamed elsewhere while the dialog is open: the name follows, the typed address stays.
    listed({ ...acme, name: 'Acme Corp' });
    await flush();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Acme Corp');
    expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe('hello@acme.com');
    fireEvent.click(button(/Cancel/));
    await flush();

    // Renamed again while it is closed: the next opening shows that name.
    listed({ ...acme, name: 'Acme Group' });
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Acme Group' }));
    await flush();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Acme Group');
    expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe('hello@acme.com');
    expect(button(/Save Changes/).disabled).toBe(false);
  });

  it('twice in a row: after a save, the next opening shows the address another program set, and the next save keeps it', async () => {
    services.updateClient.mockResolvedValue({ success: 'Client updated successfully.' });
    const { rerender, queryClient } = renderWithCache(<ClientCard client={acme} />);
    const listed = (client: ClientWithProjects) => rerender(shown(<ClientCard client={client} />, queryClient));
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
    const saveAndClose = async () => {
      fireEvent.submit(button(/Save Changes/));
      await flush();
      await advance(2000);
      expect(screen.queryByRole('dialog')).toBeNull();
    };

    let stored = acme;
    for (const [mine, theirs, name] of [
      ['one@acme.com', 'a1@acme.com', 'Acme One'],
      ['two@acme.com', 'a2@acme.com', 'Acme Two'],
    ] as const) {
      fireEvent.click(screen.getByRole('button', { name: stored.name }));
      await flush();
      fireEvent.change(field('Email'), { target: { value: mine } });
      await flush();
      await saveAndClose();
      expect(services.updateClient).toHaveBeenLastCalledWith('c1', { name: stored.name, email: mine });
      // The list read after the save, then the other program's change read when the
      // window takes the focus back.
      listed((stored = { ...stored, email: mine }));
      await flush();
      listed((stored = { ...stored, email: theirs }));
      await flush();

      fireEvent.click(screen.getByRole('button', { name: stored.name }));
      await flush();
      expect(field('Email').value).toBe(theirs);
      expect(button(/Save Changes/).disabled).toBe(true);
      fireEvent.change(field('Name'), { target: { value: name } });
      await flush();
      await saveAndClose();
      expect(services.updateClient).toHaveBeenLastCalledWith('c1', { name, email: theirs });
      listed((stored = { ...stored, name }));
      await flush();
    }
  });

  it('deleted elsewhere while open: stays open with the typed text, says so, and neither saves nor removes', async () => {
    const { rerender, queryClient } = renderWithCache(<ClientCard client={acme} />);
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Acme Holdings' } });
    await flush();

    // The window takes the focus back: the list no longer holds the client, nor does its own read.
    services.getClient.mockResolvedValue({ data: null });
    rerender(shown(<></>, queryClient));
    await act(() => queryClient.invalidateQueries());
    await flush();
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Acme Holdings');
    expect(alerts()).toEqual([REMOVED_TEXT]);
    expect(button(/Save Changes/).disabled).toBe(true);
    expect(button(/Remove Client/).disabled).toBe(true);
    fireEvent.submit(button(/Save Changes/));
    await flush();
    expect(services.updateClient).not.toHaveBeenCalled();

    fireEvent.click(button(/Cancel/));
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a save that finds the client gone says so instead of Success!, and the dialog stays', async () => {
    services.updateClient.mockResolvedValue({ success: 'Client updated successfully.' });
    renderWithCache(<ClientCard client={acme} />);
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Acme Holdings' } });
    await flush();
    services.getClient.mockResolvedValue({ data: null });
    fireEvent.submit(button(/Save Changes/));
    await flush();
    await advance(2000);
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(alerts()).toEqual([REMOVED_TEXT]);
    expect(screen.queryByText('Success!')).toBeNull();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Acme Holdings');
  });

  it('a refused removal leaves the dialog open with the failure shown', async () => {
    services.deleteClient.mockResolvedValue({ error: 'Failed to delete client.' });
    renderWithCache(<ClientCard client={acme} />);
    fireEvent.click(screen.getByRole('button', { name: 'Acme' }));
    await flush();
    fireEvent.click(button(/Remove Client/));
    fireEvent.click(button(/Confirm\?/));
    await flush();
    expect(services.deleteClient).toHaveBeenCalledWith('c1');
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(alerts()).toEqual(['Failed to delete client.']);
    expect(button(/Remove Client/).disabled).toBe(false);
  });
});
