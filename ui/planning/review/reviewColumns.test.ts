import { describe, expect, it } from 'vitest';
import { EMPTY_COLUMNS, syncColumns, type TransferColumns } from './reviewColumns';

const open = (id: string) => ({ id, completed: 0 });
const done = (id: string) => ({ id, completed: 1 });

describe('keeping the board in step with the task list', () => {
  it.each<{ name: string; columns: TransferColumns; tasks: { id: string; completed: unknown }[]; expected: TransferColumns }>([
    {
      name: 'first load: every unfinished task in today, in list order',
      columns: EMPTY_COLUMNS,
      tasks: [open('a'), done('b'), open('c'), open('d')],
      expected: { today: ['a', 'c', 'd'], tomorrow: [] },
    },
    {
      name: 'a task ticked off leaves its column',
      columns: { today: ['a'], tomorrow: ['d', 'c'] },
      tasks: [open('a'), done('c'), open('d')],
      expected: { today: ['a'], tomorrow: ['d'] },
    },
    {
      name: 'a task ticked back on goes to the end of today',
      columns: { today: ['d', 'a'], tomorrow: ['c'] },
      tasks: [open('a'), open('b'), open('c'), open('d')],
      expected: { today: ['d', 'a', 'b'], tomorrow: ['c'] },
    },
    {
      name: 'new ids join the end of today in list order; the user\'s order stays',
      columns: { today: ['c', 'a'], tomorrow: ['b'] },
      tasks: [open('x'), open('a'), open('b'), open('c'), open('y')],
      expected: { today: ['c', 'a', 'x', 'y'], tomorrow: ['b'] },
    },
    {
      name: 'a deleted task leaves the board',
      columns: { today: ['a'], tomorrow: ['b'] },
      tasks: [open('a')],
      expected: { today: ['a'], tomorrow: [] },
    },
    {
      name: 'hosted flags are booleans',
      columns: EMPTY_COLUMNS,
      tasks: [{ id: 'a', completed: false }, { id: 'b', completed: true }],
      expected: { today: ['a'], tomorrow: [] },
    },
    {
      name: 'no tasks: an empty board',
      columns: { today: ['a'], tomorrow: ['b'] },
      tasks: [],
      expected: EMPTY_COLUMNS,
    },
  ])('$name', ({ columns, tasks, expected }) => {
    expect(syncColumns(columns, tasks)).toEqual(expected);
  });

  it('stores nothing new when nothing changed, whatever the list order', () => {
    const columns: TransferColumns = { today: ['c', 'a'], tomorrow: ['b'] };
    expect(syncColumns(columns, [open('a'), open('b'), open('c'), done('z')])).toBe(columns);
    expect(syncColumns(EMPTY_COLUMNS, [])).toBe(EMPTY_COLUMNS);
  });
});
