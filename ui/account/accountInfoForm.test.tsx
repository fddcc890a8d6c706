// @vitest-environment jsdom
// The profile form while the profile is read again (the window taking the focus back):
// the field being edited keeps its text, the others show what was read.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { UserProfile } from '../data/profile';
import { accountKeys } from '../data';
import { renderWithCache } from '../records/renderWithCache.testkit';

const backend = vi.hoisted(() => ({ getUserProfile: vi.fn(), updateUserInfo: vi.fn() }));
vi.mock('../data/profile', async (original) => ({ ...(await original<object>()), getUserProfile: backend.getUserProfile }));
vi.mock('./accountService', async (original) => ({ ...(await original<object>()), updateUserInfo: backend.updateUserInfo }));

const { AccountInfoForm } = await import('./AccountInfoForm');

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const saveButton = () => screen.getByRole('button', { name: /Save Changes|Success!/ }) as HTMLButtonElement;
const row = (values: Partial<UserProfile>): UserProfile => ({ id: 'u1', name: 'Jane', lastName: 'Doe', companyName: 'Acme', ...values });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  Object.values(backend).forEach((fn) => fn.mockReset());
});

describe('AccountInfoForm', () => {
  it('a re-read keeps the typed name, shows the company changed elsewhere, and a save then counts as unchanged', async () => {
    let stored = row({});
    backend.getUserProfile.mockImplementation(async () => ({ data: stored }));
    backend.updateUserInfo.mockImplementation(async (info: Omit<UserProfile, 'id'>) => {
      stored = { ...stored, ...info };
      return { success: 'User info updated successfully.' };
    });
    const { queryClient } = renderWithCache(<AccountInfoForm />);
    await waitFor(() => expect(field('Name').value).toBe('Jane'));
    expect(saveButton().disabled).toBe(true);

    fireEvent.change(field('Name'), { target: { value: 'Janet' } });
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    stored = row({ companyName: 'Globex' });
    await act(() => queryClient.invalidateQueries({ queryKey: accountKeys.userInfo }));
    await waitFor(() => expect(field('Company Name').value).toBe('Globex'));
    expect(field('Name').value).toBe('Janet');
    expect(field('Last Name').value).toBe('Doe');
    expect(saveButton().disabled).toBe(false);

    fireEvent.submit(saveButton());
    await waitFor(() => expect(backend.updateUserInfo).toHaveBeenCalledWith({ name: 'Janet', lastName: 'Doe', companyName: 'Globex' }));
    await waitFor(() => expect(saveButton().textContent).toBe('Save Changes'), { timeout: 3000 });
    expect(saveButton().disabled).toBe(true);
    expect(field('Name').value).toBe('Janet');
  });
});
