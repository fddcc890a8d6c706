import { QueryClient } from '@tanstack/react-query';
import { beforeEach, expect, it, vi } from 'vitest';
import type { TaskOfDay } from '../data/records';

// The position writes are held open by the test, so it decides when each ends.
const writes: { order: string[]; finish: (fail?: boolean) => void }[] = [];
vi.mock('../data/tasksService', () => ({
  updateTaskPositions: (list: { id: string; position: number }[]) =>
    new Promise((resolve, reject) => {
      writes.push({
        order: list.map((entry) => entry.id),
        finish: (fail = false) => (fail ? reject(new Error('locked')) : resolve({ success: true })),
      });
    }),
  getTasksByDate: async () => ({ data: ['a', 'b', 'c'].map((id) => ({ id })) }),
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
  client = new QueryClient();
  invalidated = [];
  vi.spyOn(client, 'invalidateQueries').mockImplementation(async (filters) => void invalidated.push([...(filters?.queryKey ?? [])]));
});

it('writes one order at a time, skips orders overtaken while waiting, and reads the day again at the end', async () => {
  const day = '2026-03-30';
  client.setQueryData(taskKeys.day(day), tasks('a', 'b', 'c'));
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

it('lays a filtered order into the whole day, read when no whole list is cached', async () => {
  const cachedDay = '2026-03-27';
  client.setQueryData(taskKeys.day(cachedDay), tasks('a', 'x', 'b', 'y', 'c'));
  await saveDayOrder(client, cachedDay, ['c', 'a', 'b']);
  expect(writes.at(-1)?.order).toEqual(['c', 'x', 'a', 'y', 'b']);
  writes.at(-1)?.finish();

  await saveDayOrder(client, '2026-03-28', ['c', 'a']);
  expect(writes.at(-1)?.order).toEqual(['c', 'b', 'a']);
  writes.at(-1)?.finish();
  await settle();
});
