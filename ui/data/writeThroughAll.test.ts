// @vitest-environment jsdom
// Several changes of one user action written through in one transaction, through the
// real SQL bridge: the rows and outbox entries are those that writing each change on
// its own, one after another, stores; a refusal anywhere leaves nothing; and closing
// the window waits for a day's finish from the moment it begins.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { dayAfter, toStoredDayText } from './dates';
import { finishDayInSteps } from './finishDaySteps';
import { closeLocalDataLayer, loadLocalDataLayer, sql, type DataLayer } from './localHarness.testkit';
import type { WriteThroughRequest } from './outbox';

let host: Testhost;
let data: DataLayer;

const DAY = '2026-03-29';
const DAY_TEXT = toStoredDayText(DAY);
const NEXT_TEXT = toStoredDayText(dayAfter(DAY));
const SEEDED_AT = '2001-01-01 00:00:00';

// Texts that JSON has to escape, links, a done task and one of another day.
const TASKS: unknown[][] = [
  ['a', 'Write "brief"\nthen send', 0, 0, '["Design","Q\\"A"]', null, 'p-1', null, DAY_TEXT],
  ['b', 'Zeichen ü 😀 \u2028 / \\', 1, 1, '[]', 'tab\there', null, 'g-1', DAY_TEXT],
  ['c', 'Plain', 0, 2, '[]', '', null, null, DAY_TEXT],
  ['d', 'Costs $2', 0, 3, 'not json', null, 'p-1', 'g-1', DAY_TEXT],
  ['e', 'Another day', 0, 0, '[]', null, null, null, toStoredDayText('2026-03-27')],
];

async function seed() {
  for (const table of ['sync_outbox', 'day_reviews', 'tasks', 'goals', 'projects']) await sql(host, `DELETE FROM ${table}`);
  await sql(host, 'INSERT INTO projects (id, name, created_at, updated_at) VALUES ($1, $2, $3, $3)', ['p-1', 'Site', SEEDED_AT]);
  await sql(host, 'INSERT INTO goals (id, title, created_at) VALUES ($1, $2, $3)', ['g-1', 'Run', SEEDED_AT]);
  for (const task of TASKS) {
    await sql(
      host,
      'INSERT INTO tasks (id, title, completed, position, tags, description, project_id, goal_id, date, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)',
      [...task, SEEDED_AT],
    );
  }
}

/** Every stored row and outbox entry, with new ids and the current time named in order of appearance. */
async function stored(): Promise<string> {
  const output = {
    tables: Object.fromEntries(
      await Promise.all(
        ['projects', 'goals', 'tasks', 'day_reviews'].map(async (table) => [table, await sql(host, `SELECT * FROM ${table} ORDER BY id`)]),
      ),
    ),
    outbox: await sql(host, 'SELECT table_name, record_id, op, payload, synced_at FROM sync_outbox ORDER BY rowid'),
  };
  const ids = new Map<string, string>();
  return JSON.stringify(output, null, 1)
    .replace(/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}/g, (id) => {
      if (!ids.has(id)) ids.set(id, `<new-${ids.size + 1}>`);
      return ids.get(id)!;
    })
    .replace(/\d{4}-\d\d-\d\d \d\d:\d\d:\d\d/g, (at) => (at === SEEDED_AT ? at : '<now>'));
}

const entries = () => sql<{ table_name: string; record_id: string; op: string }>(host, 'SELECT table_name, record_id, op FROM sync_outbox ORDER BY rowid');

/** Finishing the day as separate writes: each move on its own, then the review. */
const inSteps = (picked: string[], note: string) =>
  finishDayInSteps(
    {
      moveTasks: data.localTasksService.transferTasksToTomorrow,
      getDayReview: data.localDayReviewsService.getDayReview,
      createDayReview: data.localDayReviewsService.createDayReview,
    },
    { day: DAY, picked, note, moved: new Set() },
  );

const finish = (picked: string[], note = '') => data.localDayFinishService.finishDay({ day: DAY, picked, note, moved: new Set() });

describe.skipIf(!testhostBuilt)('several changes in one transaction', () => {
  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  afterAll(() => closeLocalDataLayer(host));

  beforeEach(seed);

  it('finishes a day with the rows and entries of moving each task and then creating the review', async () => {
    const cases: [string, string[], string][] = [
      ['three picks in column order, a note', ['c', 'a', 'd'], '  calm "day" \n'],
      ['a pick deleted meanwhile, a blank note', ['b', 'gone', 'a'], ' \t '],
      ['no picks', [], 'only a note'],
      ['a pick of another day', ['e'], ''],
    ];
    for (const [name, picked, note] of cases) {
      expect([name, await inSteps(picked, note)]).toEqual([name, true]);
      const reference = await stored();
      await seed();
      expect([name, await finish(picked, note)]).toEqual([name, { success: true }]);
      expect(await stored(), name).toEqual(reference);
      expect(
        (await entries()).map((e) => `${e.op} ${e.table_name}${e.table_name === 'tasks' ? ` ${e.record_id}` : ''}`),
        name,
      ).toEqual([...picked.filter((id) => id !== 'gone').map((id) => `update tasks ${id}`), 'create day_reviews']);
      const moved = await sql<{ id: string }>(host, 'SELECT id FROM tasks WHERE date = $1 ORDER BY id', [NEXT_TEXT]);
      expect(moved.map((t) => t.id), name).toEqual(picked.filter((id) => id !== 'gone').sort());
      await seed();
    }
  });

  it('changes nothing for a day already reviewed (a second press or window), and counts it as done', async () => {
    await sql(host, 'INSERT INTO day_reviews (id, date, note, created_at) VALUES ($1, $2, $3, $4)', ['r-0', DAY_TEXT, 'first', SEEDED_AT]);
    const before = await stored();
    expect(await finish(['a', 'c'], 'again')).toEqual({ success: true });
    expect(await stored()).toEqual(before);
  });

  it('leaves nothing when any part is refused, and finishes whole after', async () => {
    const before = await stored();
    const refusals: [string, string][] = [
      ['the second move', "CREATE TRIGGER refuse BEFORE UPDATE ON tasks WHEN NEW.id = 'a' BEGIN SELECT RAISE(ABORT, 'refused'); END"],
      ['the review', "CREATE TRIGGER refuse BEFORE INSERT ON day_reviews BEGIN SELECT RAISE(ABORT, 'refused'); END"],
      ['the review entry', "CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox WHEN NEW.table_name = 'day_reviews' BEGIN SELECT RAISE(ABORT, 'refused'); END"],
    ];
    for (const [name, trigger] of refusals) {
      await sql(host, trigger);
      const result = await finish(['c', 'a', 'd'], 'note');
      await sql(host, 'DROP TRIGGER refuse');
      expect([name, result]).toEqual([name, { error: 'Failed to finish the day.' }]);
      expect(await stored(), name).toEqual(before);
    }
    // No connection is left inside the failed transaction.
    for (let i = 0; i < 3; i++) {
      await seed();
      expect(await finish(['c', 'a'])).toEqual({ success: true });
      expect((await entries()).map((e) => e.op)).toEqual(['update', 'update', 'create']);
    }
  });

  it('moves several tasks to tomorrow in one transaction: a refused move moves none', async () => {
    const before = await stored();
    await sql(host, "CREATE TRIGGER refuse BEFORE UPDATE ON tasks WHEN NEW.id = 'd' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const result = await data.localTasksService.transferTasksToTomorrow(['a', 'c', 'd'], dayAfter(DAY));
    await sql(host, 'DROP TRIGGER refuse');
    expect(result).toEqual({ error: 'Failed to transfer tasks to tomorrow.' });
    expect(await stored()).toEqual(before);
  });

  it('writes changes of any kind and table, each numbered from $1, as one after another would', async () => {
    // Parameters inside quoted text, a name and a comment are text, not parameters.
    const requests: WriteThroughRequest[] = [
      { query: 'UPDATE tasks SET completed = ?1 WHERE id = ?2', bindValues: [1, 'gone'], operationType: 'update', recordId: 'gone', table: 'tasks' },
      {
        query: "INSERT INTO projects (id, name, description) VALUES ($1, $2, '$1 and ?2') -- not $3",
        bindValues: ['p-2', 'New "site"'],
        operationType: 'create',
        recordId: 'p-2',
        table: 'projects',
      },
      {
        query: `UPDATE tasks AS "t$1" SET title = $1 || ' costs $2', project_id = $3 WHERE "t$1".id = $2`,
        bindValues: ['Edited', 'c', 'p-2'],
        operationType: 'update',
        recordId: 'c',
        table: 'tasks',
      },
      { query: 'UPDATE tasks SET completed = ?1 /* $9 */ WHERE id = ?2', bindValues: [1, 'a'], operationType: 'update', recordId: 'a', table: 'tasks' },
      { query: 'DELETE FROM goals WHERE id = $1', bindValues: ['g-1'], operationType: 'delete', recordId: 'g-1', table: 'goals' },
    ];
    for (const request of requests) await data.executeWithOutbox(request);
    const reference = await stored();
    await seed();
    await data.executeAllWithOutbox(requests);
    expect(await stored()).toEqual(reference);
    // The goal's tasks went with it, in the same statement.
    expect(await sql(host, "SELECT id FROM tasks WHERE goal_id IS NOT NULL OR id IN ('b', 'd')")).toEqual([]);
  });

  it('refuses a bare "?" among several changes, and sends nothing for none', async () => {
    const bare: WriteThroughRequest = { query: 'UPDATE tasks SET completed = ? WHERE id = ?', bindValues: [1, 'a'], operationType: 'update', recordId: 'a', table: 'tasks' };
    const before = await stored();
    await expect(data.executeAllWithOutbox([bare, bare])).rejects.toThrow('bare "?"');
    expect(await stored()).toEqual(before);
    const invoke = vi.spyOn(host.bridge, 'invoke');
    await data.executeAllWithOutbox([]);
    expect(invoke).not.toHaveBeenCalled();
    invoke.mockRestore();
  });

  it('has closing the window wait for a finish from the moment it begins', async () => {
    const finishing = data.finishDay({ day: DAY, picked: ['a', 'c', 'd'], note: '', moved: new Set() });
    expect(await data.writesSettled(20_000)).toEqual([]);
    // What the program would leave once the wait has answered.
    expect(await sql(host, 'SELECT COUNT(*) AS n FROM tasks WHERE date = $1', [NEXT_TEXT])).toEqual([{ n: 3 }]);
    expect(await sql(host, 'SELECT COUNT(*) AS n FROM day_reviews')).toEqual([{ n: 1 }]);
    expect(await finishing).toEqual({ success: true });
  });
});
