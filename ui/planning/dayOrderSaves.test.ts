import { QueryClient } from '@tanstack/react-query';
import { beforeEach, expect, it, vi } from 'vitest';
import type { TaskOfDay } from '../data/records';

// The position writes are held open by the test, so it decides when each ends; the
// day reads answer with the ids each day holds in the database (a failure when the
// test has stored none for the day).
const writes: { order: string[]; finish: (fail?: boolean) => void }[] = [];
const storedDays = new Map<string, string[]>();
vi.mock('../data/tasksService', () => ({
  updateTaskPositions: (list: { id: string; position: number }[]) =>
    new Promise((resolve, reject) => {
      writes.push({
        order: list.map((entry) => entry.id),
        finish: (fail = false) => (fail ? reject(new Error('locked')) : resolve({ success: true })),
      });
    }),
  getTasksByDate: async ({ date }: { date: string }) => {
    const ids = storedDays.get(date);
    return ids ? { data: ids.map((id) => ({ id })) } : { error: 'Failed to fetch tasks by date.' };
  },
}));

const { pendingOrder, saveDayOrder } = await import('./dayOrderSaves');
const { taskKeys } = await import('../data/taskKeys');

// Only the ids take part in the order.
const tasks = (...ids: string[]) => ({ data: ids.map((id) => ({ id }) as TaskOfDay) });
// Every pending step here is a promise job; one macrotask turn runs them all.
const settle = () => new Promise((done) => setTimeout(done, 0));

let client: QueryClient;
let invalidated: unknown[][];
beforeEach(() => {
  writes.length = 0;
  storedDays.clear();
  client = new QueryClient();
  invalidated = [];
  vi.spyOn(client, 'invalidateQueries').mockImplementation(async (filters) => void invalidated.push([...(filters?.queryKey ?? [])]));
});

it('writes one order at a time, skips orders overtaken while waiting, and reads the day again at the end', async () => {
  const day = '2026-03-30';
  storedDays.set(day, ['a', 'b', 'c']);
  await saveDayOrder(client, day, ['b', 'a', 'c']);
  await saveDayOrder(client, day, ['c', 'b', 'a']);
  await saveDayOrder(client, day, ['b', 'c', 'a']);
  expect(writes.map((w) => w.order)).toEqual([['b', 'a', 'c']]);
  expect(pendingOrder(day)).toEqual(['b', 'c', 'a']);
  writes[0]?.finish(true);
  await settle();
  expect(writes.map((w) => w.order)).toEqual([['b', 'a', 'c'], ['b', 'c', 'a']]);
  expect(invalidated).toEqual([]);
  writes[1]?.finish();
  await settle();
  expect(pendingOrder(day)).toBeUndefined();
  expect(invalidated).toEqual([['tasks', day]]);
});

it('lays a filtered order into the whole day as the database holds it', async () => {
  const day = '2026-03-27';
  storedDays.set(day, ['a', 'x', 'b', 'y', 'c']);
  await saveDayOrder(client, day, ['c', 'a', 'b']);
  expect(writes.at(-1)?.order).toEqual(['c', 'x', 'a', 'y', 'b']);
  writes.at(-1)?.finish();
  await settle();
});

it('writes only tasks the day holds now, whatever an old cached list of the day says', async () => {
  const day = '2026-12-04';
  // Cached when the day was A, B, C, D; since then C went to another day, A was
  // deleted and E was added by another program.
  client.setQueryData(taskKeys.day(day), tasks('A', 'B', 'C', 'D'));
  storedDays.set(day, ['B', 'D', 'E']);
  await saveDayOrder(client, day, ['D', 'B']);
  expect(writes.at(-1)?.order).toEqual(['D', 'B', 'E']);
  // A shown list that still holds a task gone from the day writes nothing for it.
  await saveDayOrder(client, day, ['C', 'B', 'D']);
  writes.at(-1)?.finish();
  await settle();
  expect(writes.at(-1)?.order).toEqual(['B', 'D', 'E']);
  writes.at(-1)?.finish();
  await settle();
});

it('lays a new order over the pending one, keeping only the tasks the day holds', async () => {
  const day = '2026-12-05';
  storedDays.set(day, ['a', 'b', 'c', 'd']);
  await saveDayOrder(client, day, ['d', 'c', 'b', 'a']);
  expect(writes.map((w) => w.order)).toEqual([['d', 'c', 'b', 'a']]);
  // While that write runs, b leaves the day; a filtered list then moves a up.
  storedDays.set(day, ['a', 'c', 'd']);
  await saveDayOrder(client, day, ['a', 'c']);
  expect(pendingOrder(day)).toEqual(['d', 'a', 'c']);
  writes[0]?.finish();
  await settle();
  expect(writes.map((w) => w.order)).toEqual([['d', 'c', 'b', 'a'], ['d', 'a', 'c']]);
  writes[1]?.finish();
  await settle();
});

it('writes the shown order as it is when the day cannot be read', async () => {
  const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await saveDayOrder(client, '2026-03-28', ['c', 'a']);
  expect(writes.at(-1)?.order).toEqual(['c', 'a']);
  expect(errors).toHaveBeenCalledWith('Reading the order of the day failed', 'Failed to fetch tasks by date.');
  errors.mockRestore();
  writes.at(-1)?.finish();
  await settle();
});
