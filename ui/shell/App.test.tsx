// @vitest-environment jsdom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { USER_QUERY_KEY, type SignedInUser } from '../data';
import { App } from './App';
import { userMenuValues } from './userMenuValues';

beforeAll(() => {
  // Inside the desktop program; its update check finds nothing.
  Object.defineProperty(window, '__VANTREL_HOST__', {
    value: { invoke: async () => null, Channel: class {} },
    configurable: true,
  });
});
afterEach(cleanup);

async function renderAt(path: string, client = new QueryClient()) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <QueryClientProvider client={client}>
        <App />
      </QueryClientProvider>
    </MemoryRouter>,
  );
  await act(async () => {});
}

const activeLinks = () => screen.queryAllByRole('link').filter((l) => l.getAttribute('aria-current') === 'page').map((l) => l.textContent);
const page = () => document.querySelector('[data-page]')?.getAttribute('data-page') ?? null;

describe('desktop routes', () => {
  it.each([
    { path: '/', page: 'today', active: ['Today'] },
    { path: '/GOALS/', page: 'goals', active: ['Goals'] },
    { path: '/calendar', page: 'calendar', active: ['Calendar'] },
    { path: '/Calendar/2026-06-15', page: 'day', active: ['Calendar'] },
    { path: '/calendar/2026-06-15/review', page: 'review', active: ['Calendar'] },
    { path: '/projects', page: 'projects', active: ['Projects'] },
    { path: '/clients/', page: 'clients', active: ['Clients'] },
    { path: '/settings', page: 'settings', active: [] },
    { path: '/goalsx', page: null, active: [] },
  ])('$path shows $page with $active active', async ({ path, page: expected, active }) => {
    await renderAt(path);
    expect(screen.getByRole('navigation')).toBeTruthy();
    expect(page()).toBe(expected);
    expect(activeLinks()).toEqual(active);
  });

  it('shows the not-found page in the frame, with a plain link home', async () => {
    await renderAt('/no/such/page');
    expect(screen.getByRole('heading').textContent).toBe('404 - Page Not Found');
    expect(screen.getByText('The page you are looking for does not exist.')).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Go back to the home page' }).getAttribute('href')).toBe('/');
  });

  it.each([
    ['/authenticate/login', 'login'],
    ['/authenticate/SIGNUP', 'signup'],
  ])('%s shows its account page without the top bar', async (path, expected) => {
    await renderAt(path);
    expect(page()).toBe(expected);
    expect(screen.queryByRole('navigation')).toBeNull();
  });

  it('the user menu shows the local mode and leads to the settings', async () => {
    await renderAt('/goals');
    fireEvent.click(screen.getByRole('button', { name: 'Open user menu' }));
    const menu = screen.getByRole('menu');
    expect(menu.textContent).toContain('Not signed in');
    expect(menu.textContent).toContain('Local Only');
    fireEvent.click(screen.getByRole('menuitem', { name: 'Settings' }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(page()).toBe('settings');
  });
});

describe('a render fault outside a page', () => {
  it('in the top bar shows the error text over the window, not a blank window; the next navigation tries again', async () => {
    // The cache holds a signed-in user whose address is no text: the user menu fails on it.
    const client = new QueryClient();
    client.setQueryData(USER_QUERY_KEY, { id: 'u', created_at: '', email: { not: 'a text' } } as unknown as SignedInUser);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      await renderAt('/goals', client);
      const alert = screen.getByRole('alert');
      expect(alert.textContent).toContain('Something went wrong on this page.');
      expect(alert.textContent).toMatch(/is not a function/);
      expect(screen.queryByRole('navigation')).toBeNull();
      expect(logged.mock.calls.some(([first]) => first === 'The window failed to render:')).toBe(true);

      // The user read again (nobody is signed in here), the way back to Today draws the shell again.
      await waitFor(() => expect(client.getQueryData(USER_QUERY_KEY)).toBeNull());
      fireEvent.click(screen.getByRole('link', { name: 'Back to Today' }));
      expect(screen.queryByRole('alert')).toBeNull();
      expect(screen.getByRole('navigation')).toBeTruthy();
      expect(page()).toBe('today');
    } finally {
      logged.mockRestore();
    }
  });
});

describe('user menu values', () => {
  it.each([
    { user: null, values: { signedIn: false, localPart: '', email: '', initial: '?' } },
    { user: { id: 'u', created_at: '', email: 'mara@example.com' }, values: { signedIn: true, localPart: 'mara', email: 'mara@example.com', initial: 'm' } },
    { user: { id: 'u', created_at: '' }, values: { signedIn: true, localPart: '', email: '', initial: '?' } },
    { user: { id: 'u', created_at: '', email: '@example.com' }, values: { signedIn: true, localPart: '', email: '@example.com', initial: '?' } },
  ])('$user.email', ({ user, values }) => {
    expect(userMenuValues(user)).toEqual(values);
  });
});
