// @vitest-environment jsdom
// The task edit dialog beside other writers: a task deleted elsewhere while its
// dialog is open, or just before its save arrives, leaves the dialog open with what
// was typed, saying that it was deleted; nothing is shown as saved.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dayReviewKeys } from '../data/dayReviewKeys';
import { goalKeys } from '../data/goalKeys';
import { projectKeys } from '../data/projectKeys';
import type { TaskOfDay } from '../data/records';
import { taskKeys } from '../data/taskKeys';
import { HeldDialogs } from '../kit/HeldDialogs';
import { REMOVED_TEXT } from '../kit/RemovedNotice';
import { taskOfDay } from './taskOfDay.testkit';

const services = vi.hoisted(() => ({ getTaskById: vi.fn(), updateTask: vi.fn() }));
vi.mock('../data/tasksService', async (original) => ({ ...(await original<object>()), ...services }));

const { DayTaskList } = await import('./DayTaskList');

const DAY = '2026-03-30';
const task = taskOfDay('t1', { title: 'Call the bank' });

let cache: QueryClient;
function list(tasks: TaskOfDay[]) {
  return (
    <QueryClientProvider client={cache}>
      <HeldDialogs>
        <DayTaskList dateParam={DAY} tasks={tasks} read={{ isError: false, isLoading: false, failureCount: 0, error: null }} hasActiveFilters={false} />
      </HeldDialogs>
    </QueryClientProvider>
  );
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  cache = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  // The day has no review, and the link field has nothing to offer: nothing else is read.
  cache.setQueryData(dayReviewKeys.day(DAY), { data: null });
  cache.setQueryData(projectKeys.all, []);
  cache.setQueryData(goalKeys.all, []);
  services.getTaskById.mockResolvedValue({ data: [task] });
  services.updateTask.mockResolvedValue({ success: true });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  Object.values(services).forEach((fn) => fn.mockReset());
});

const settle = () => act(async () => void (await new Promise((done) => setTimeout(done, 0))));

describe('TaskOverviewModal held beside the day list', () => {
  it.each([
    [
      'deleted elsewhere while it is open',
      async (rerender: (ui: ReactNode) => void) => {
        services.getTaskById.mockResolvedValue({ data: [] });
        rerender(list([]));
        // Only the task's reads: the link picker's lists stay as seeded.
        await act(async () => {
          await cache.invalidateQueries({ queryKey: taskKeys.all });
          await cache.invalidateQueries({ queryKey: taskKeys.byId(task.id) });
        });
      },
    ],
    [
      'deleted just before its save arrives',
      async () => {
        services.getTaskById.mockResolvedValue({ data: [] });
        fireEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
      },
    ],
  ])('%s: stays open with the typed title, says so and shows nothing as saved', async (_, deleted) => {
    const { rerender } = render(list([task]));
    fireEvent.click(screen.getByRole('listitem', { name: 'Call the bank' }));
    await settle();
    const dialog = within(screen.getByRole('dialog'));
    fireEvent.change(dialog.getByLabelText('Title'), { target: { value: 'Call the bank about the loan' } });
    await settle();

    await deleted(rerender);
    expect((await dialog.findByRole('alert')).textContent).toBe(REMOVED_TEXT);
    expect((dialog.getByLabelText('Title') as HTMLInputElement).value).toBe('Call the bank about the loan');
    expect(dialog.queryByText('Success!')).toBeNull();
    expect((dialog.getByRole('button', { name: 'Save Changes' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
