// @vitest-environment jsdom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { dayReviewKeys } from '../data/dayReviewKeys';
import type { TaskOfDay } from '../data/records';
import type { ListRead } from '../kit';
import { HeldDialogs } from '../kit/HeldDialogs';
import { DayTaskList } from './DayTaskList';
import { taskOfDay as task } from './taskOfDay.testkit';

afterEach(cleanup);

const READ_DONE: ListRead = { isError: false, isLoading: false, failureCount: 0, error: null };

function renderLists(lists: { tasks: TaskOfDay[]; hasActiveFilters?: boolean; read?: ListRead }[]) {
  // Reviews are known (none), so nothing is read.
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  client.setQueryData(dayReviewKeys.day('2026-03-30'), { data: null });
  return render(
    <QueryClientProvider client={client}>
      <HeldDialogs>
        {lists.map(({ tasks, hasActiveFilters = false, read = READ_DONE }, i) => (
          <div key={i} data-testid={`list-${i}`}>
            <DayTaskList dateParam="2026-03-30" tasks={tasks} read={read} hasActiveFilters={hasActiveFilters} />
          </div>
        ))}
      </HeldDialogs>
    </QueryClientProvider>,
  );
}

describe('DayTaskList', () => {
  it.each([
    [false, ['No tasks for this day yet.', 'Add a task by clicking on the "Add Standalone Task" button or a goal/project card.']],
    [true, ['No tasks match your filters.', 'Try adjusting or clearing your filters to see tasks.']],
  ])('with no tasks and filters %s says so', (hasActiveFilters, lines) => {
    renderLists([{ tasks: [], hasActiveFilters }]);
    expect(screen.getAllByRole('paragraph').map((p) => p.textContent)).toEqual(lines);
    expect(screen.getByTestId('task-count').textContent).toBe('0');
  });

  it.each([
    ['a read that failed', []],
    ['a read that failed after an earlier one', [task('kept')]],
  ])('with %s shows the failure and its message, neither the empty text nor rows', (_, tasks) => {
    const failed = { isError: true, isLoading: false, failureCount: 4, error: new Error('Failed to fetch tasks by date.') };
    renderLists([{ tasks, read: failed }]);
    expect(screen.getByRole('alert').textContent).toBe('Tasks could not be loaded.Failed to fetch tasks by date.');
    expect(screen.queryByText('No tasks for this day yet.')).toBeNull();
    expect(screen.queryByTestId('task-count')).toBeNull();
    expect(screen.queryAllByRole('listitem')).toEqual([]);
  });

  it('in the desktop program shows the placeholder, not the empty text, while a failed read is tried again', () => {
    window.__VANTREL_HOST__ = { invoke: () => Promise.reject(new Error('no command is expected')) };
    try {
      renderLists([{ tasks: [], read: { isError: false, isLoading: true, failureCount: 1, error: null } }]);
      expect(screen.getByTestId('task-list-skeleton')).toBeTruthy();
      expect(screen.queryByText('No tasks for this day yet.')).toBeNull();
    } finally {
      delete window.__VANTREL_HOST__;
    }
  });

  it('shows the link pill of each row, and one click opens every pill of that list only', () => {
    const goal = { title: 'Run', tag: 'fit', tagColor: '#22c55e' };
    const project = { name: 'Site', tag: 'web', tagColor: '#3b82f6' };
    renderLists([
      {
        tasks: [
          task('both', { goal, project }),
          task('untagged-goal', { goal: { ...goal, tag: '' }, project }),
          task('alone'),
        ],
      },
      { tasks: [task('other')] },
    ]);
    const first = screen.getByTestId('list-0');
    const pills = () => Array.from(first.querySelectorAll<HTMLElement>('.clickable-tag'));
    expect(pills().map((p) => p.textContent)).toEqual(['fit', 'Standalone']);
    expect(pills()[0]?.style.getPropertyValue('--tag-bg')).toBe('#22c55e');
    fireEvent.click(pills()[1] as HTMLElement);
    expect(pills().map((p) => p.hasAttribute('data-open'))).toEqual([true, true]);
    expect(pills()[0]?.style.getPropertyValue('--tag-bg')).toBe('#22c55e30');
    const other = screen.getByTestId('list-1').querySelector('.clickable-tag');
    expect(other?.hasAttribute('data-open')).toBe(false);
  });

  it('shows a chip per known tag, from JSON text and from a list alike', () => {
    renderLists([{ tasks: [task('text', { tags: '["Design","Unknown","QA"]' }), task('list', { tags: ['Design', 'Unknown', 'QA'] })] }]);
    for (const id of ['text', 'list']) {
      const row = screen.getByRole('listitem', { name: `Task ${id}` });
      expect(within(row).queryAllByText(/^(Design|QA|Unknown)$/).map((chip) => chip.textContent)).toEqual(['Design', 'QA']);
    }
  });
});
