// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { goalKeys, type Goal } from '../../data';
import { REMOVED_TEXT } from '../../kit';
import { advance, flush, renderWithCache } from '../renderWithCache.testkit';

const services = vi.hoisted(() => ({
  createGoal: vi.fn(),
  updateGoal: vi.fn(),
  getGoals: vi.fn(),
  toggleGoalCompleted: vi.fn(),
  deleteGoal: vi.fn(),
  getGoalsByIds: vi.fn(),
}));
vi.mock('../../data/goalsService', async (original) => ({ ...(await original<object>()), ...services }));

const { GoalForm } = await import('./GoalForm');
const { GoalsPage } = await import('./GoalsPage');

const goal = (id: string, title: string, isCompleted: 0 | 1 = 0): Goal => ({
  id,
  title,
  isCompleted,
  description: null,
  tag: null,
  tagColor: '#3b82f6',
  deadline: null,
  created_at: '2026-01-01 10:00:00',
});

const submitButton = () => screen.getByRole('button', { name: /Add Goal|Update|Loading|Success|Error/ }) as HTMLButtonElement;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  Object.values(services).forEach((fn) => fn.mockReset());
});

describe('GoalForm', () => {
  it('adds: trimmed values, a temporary goal under ["goals"] while the write runs, Success! for 1 s, then empty fields', async () => {
    let finish: (value: unknown) => void = () => {};
    services.createGoal.mockReturnValue(new Promise((done) => (finish = done)));
    const onSuccess = vi.fn();
    const { queryClient } = renderWithCache(<GoalForm onSuccess={onSuccess} />);
    queryClient.setQueryData(goalKeys.all, [goal('g1', 'Older')]);
    expect(submitButton().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: '   ' } });
    expect(submitButton().disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: '  Run a marathon ' } });
    fireEvent.change(screen.getByLabelText('Tag'), { target: { value: ' Fitness ' } });
    fireEvent.click(screen.getByTitle('Green'));
    fireEvent.submit(submitButton());
    await flush();
    expect(submitButton().textContent).toBe('Loading...');
    expect(services.createGoal).toHaveBeenCalledWith({ title: 'Run a marathon', description: '', tag: 'Fitness', tagColor: '#22c55e', deadline: '' });
    const cached = queryClient.getQueryData(goalKeys.all) ?? [];
    expect(cached.map((g) => g.title)).toEqual(['Run a marathon', 'Older']);
    expect(cached[0]?.id).toMatch(/^temp-\d+$/);

    finish({ success: 'Goal created successfully.', id: 'new' });
    await flush();
    expect(submitButton().textContent).toBe('Success!');
    expect((screen.getByLabelText('Title') as HTMLInputElement).value).toBe('');
    expect(screen.getByTitle('Blue').getAttribute('aria-checked')).toBe('true');
    await advance(999);
    expect(onSuccess).not.toHaveBeenCalled();
    await advance(1);
    expect(submitButton().textContent).toBe('Add Goal');
    expect(onSuccess).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a failure result', () => Promise.resolve({ error: 'disk full' })],
    ['a thrown failure', () => Promise.reject(new Error('bridge gone'))],
  ])('adding with %s puts the cached list back, shows Error! for 2 s and keeps the values', async (_, outcome) => {
    services.createGoal.mockImplementation(outcome);
    const { queryClient } = renderWithCache(<GoalForm />);
    queryClient.setQueryData(goalKeys.all, [goal('g1', 'Older')]);
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: 'Read more' } });
    fireEvent.submit(submitButton());
    await flush();
    expect(submitButton().textContent).toBe('Error!');
    expect(queryClient.getQueryData(goalKeys.all)?.map((g) => g.id)).toEqual(['g1']);
    await advance(1999);
    expect(submitButton().textContent).toBe('Error!');
    await advance(1);
    expect(submitButton().textContent).toBe('Add Goal');
    expect((screen.getByLabelText('Title') as HTMLInputElement).value).toBe('Read more');
  });

  it('edits: Update stays disabled until a value differs, and again when it is changed back', async () => {
    renderWithCache(<GoalForm goal={{ ...goal('g1', 'Write'), tag: 'Career' }} />);
    const title = screen.getByLabelText('Title');
    expect(screen.getByRole('heading', { name: 'Edit Goal' })).toBeTruthy();
    expect(submitButton().disabled).toBe(true);
    fireEvent.change(title, { target: { value: 'Write a book' } });
    await flush();
    expect(submitButton().disabled).toBe(false);
    fireEvent.change(title, { target: { value: 'Write' } });
    await flush();
    expect(submitButton().disabled).toBe(true);
  });
});

describe('GoalsPage completion toggle', () => {
  it('moves the goal at once and moves it back when the write throws', async () => {
    const stored = [goal('g1', 'Ship the beta'), goal('g2', 'Learn Go', 1)];
    services.getGoals.mockResolvedValue({ data: stored });
    let fail: (reason: unknown) => void = () => {};
    services.toggleGoalCompleted.mockReturnValue(new Promise((_, reject) => (fail = reject)));
    renderWithCache(<GoalsPage />);
    await flush();
    const section = (name: RegExp) => screen.getByRole('region', { name });
    expect(within(section(/^Active \(1\)/)).getByText('Ship the beta')).toBeTruthy();

    fireEvent.click(screen.getByRole('checkbox', { name: 'Complete Ship the beta' }));
    await flush();
    expect(services.toggleGoalCompleted).toHaveBeenCalledWith('g1', true);
    expect(within(section(/^Completed \(2\)/)).getByText('Ship the beta')).toBeTruthy();
    expect(within(section(/^Active \(0\)/)).getByText('No goals yet.')).toBeTruthy();

    fail(new Error('bridge gone'));
    await flush();
    expect(within(section(/^Active \(1\)/)).getByText('Ship the beta')).toBeTruthy();
    expect(services.getGoals.mock.calls.length).toBeGreaterThanOrEqual(2);
  });
});

describe('GoalsPage edit dialog', () => {
  it('follows the goal as the list is read again: the other writer\'s title and deadline show, the typed tag stays, Update sends both', async () => {
    let stored: Goal = { ...goal('g1', 'Write'), description: 'A novel', tag: 'Career', deadline: '2026-03-09' };
    services.getGoals.mockImplementation(async () => ({ data: [stored] }));
    services.updateGoal.mockResolvedValue({ success: true });
    const { queryClient } = renderWithCache(<GoalsPage />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Edit goal' }));
    const dialog = within(screen.getByRole('dialog'));
    const field = (label: string) => dialog.getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field('Tag'), { target: { value: 'Writing' } });
    await flush();

    // The assistant renames the goal and moves its deadline while the dialog is open.
    stored = { ...stored, title: 'Write a book', deadline: '2026-04-01' };
    await act(() => queryClient.invalidateQueries({ queryKey: goalKeys.all }));
    await flush();
    expect(field('Title').value).toBe('Write a book');
    expect(field('Deadline').textContent).toContain('Apr 1, 2026');
    expect(field('Description').value).toBe('A novel');
    expect(field('Tag').value).toBe('Writing');
    expect(submitButton().disabled).toBe(false);

    fireEvent.submit(submitButton());
    await flush();
    expect(services.updateGoal).toHaveBeenCalledWith('g1', {
      title: 'Write a book',
      description: 'A novel',
      tag: 'Writing',
      tagColor: '#3b82f6',
      deadline: '2026-04-01',
    });
  });
});

describe('GoalsPage edit dialog beside other writers', () => {
  it('completed elsewhere: the card leaves the Active tab, the dialog stays with the typed tag and the goal\'s own values; deleted: it says so and sends nothing', async () => {
    let stored: Goal | null = { ...goal('g1', 'Write'), description: 'A novel' };
    services.getGoals.mockImplementation(async ({ isCompleted }: { isCompleted: boolean | null }) => ({
      data: stored && (isCompleted === null || Boolean(stored.isCompleted) === isCompleted) ? [stored] : [],
    }));
    services.getGoalsByIds.mockImplementation(async () => ({ data: stored ? [stored] : [] }));
    const { queryClient } = renderWithCache(<GoalsPage />);
    await flush();
    fireEvent.click(screen.getByRole('tab', { name: 'Active' }));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Edit goal' }));
    await flush();
    const dialog = () => within(screen.getByRole('dialog'));
    const field = (label: string) => dialog().getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field('Tag'), { target: { value: 'Writing' } });
    await flush();

    // The assistant completes the goal and changes its description; the window reads again.
    stored = { ...stored, isCompleted: 1, description: 'A short novel' };
    await act(() => queryClient.invalidateQueries());
    await flush();
    expect(document.querySelector('[data-goal-id="g1"]')).toBeNull();
    expect(field('Tag').value).toBe('Writing');
    expect(field('Description').value).toBe('A short novel');
    expect(dialog().queryByRole('alert')).toBeNull();
    expect(submitButton().disabled).toBe(false);

    // Then deletes it.
    stored = null;
    await act(() => queryClient.invalidateQueries());
    await flush();
    expect(field('Tag').value).toBe('Writing');
    expect(dialog().getByRole('alert').textContent).toBe(REMOVED_TEXT);
    expect(submitButton().disabled).toBe(true);
    fireEvent.submit(submitButton());
    await flush();
    expect(services.updateGoal).not.toHaveBeenCalled();
  });
});
