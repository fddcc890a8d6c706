// @vitest-environment jsdom
// Saving a day's task order through the real SQL bridge: one transaction that
// stores the same rows and outbox entries as writing each task through the
// write-through step on its own, and nothing at all when any part is refused.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { closeLocalDataLayer, loadLocalDataLayer, sql, type DataLayer } from './localHarness.testkit';

let host: Testhost;
let data: DataLayer;

const PROJECT = 'project-1';
const GOAL = 'goal-1';
const DAY = '2026-03-01T23:00:00.000Z';

// Rows with texts that JSON has to escape, links, a done task and one of another day.
const SEED: Record<string, unknown>[] = [
  { id: 'a', title: 'Write "brief"\nthen send', completed: 0, position: 0, tags: '["Design","Q\\"A"]', description: null, project_id: PROJECT, goal_id: null, date: DAY },
  { id: 'b', title: 'Zeichen ü 😀 \u2028 / \\', completed: 1, position: 1, tags: '[]', description: 'tab\there\u0001', project_id: null, goal_id: GOAL, date: DAY },
  { id: 'c', title: 'Plain', completed: 0, position: 2, tags: '[]', description: '', project_id: null, goal_id: null, date: DAY },
  { id: 'd', title: 'Last', completed: 0, position: 3, tags: 'not json', description: null, project_id: PROJECT, goal_id: GOAL, date: DAY },
  { id: 'e', title: 'Another day', completed: 0, position: 0, tags: '[]', description: null, project_id: null, goal_id: null, date: '2026-03-02T23:00:00.000Z' },
];

async function seed() {
  await sql(host, 'DELETE FROM sync_outbox');
  await sql(host, 'DELETE FROM tasks');
  for (const t of SEED) {
    await sql(
      host,
      `INSERT INTO tasks (id, title, completed, position, tags, description, project_id, goal_id, date, created_at)
       VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, '2026-03-01 08:00:00')`,
      [t.id, t.title, t.completed, t.position, t.tags, t.description, t.project_id, t.goal_id, t.date],
    );
  }
}

interface Stored {
  rows: Record<string, unknown>[];
  entries: { table_name: string; record_id: string; op: string; payload: string | null; synced_at: string | null }[];
}

async function stored(): Promise<Stored> {
  return {
    rows: await sql(host, 'SELECT * FROM tasks ORDER BY id'),
    entries: await sql(host, 'SELECT table_name, record_id, op, payload, synced_at FROM sync_outbox ORDER BY rowid'),
  };
}

async function positions(): Promise<Record<string, number>> {
  const rows = await sql<{ id: string; position: number }>(host, 'SELECT id, position FROM tasks ORDER BY id');
  return Object.fromEntries(rows.map((r) => [r.id, r.position]));
}

const inOrder = (ids: string[]) => ids.map((id, position) => ({ id, position }));

/** What writing each task through the write-through step, one after another, stores. */
async function oneByOne(list: { id: string; position: number }[], prepare = seed): Promise<Stored> {
  await prepare();
  for (const { id, position } of list) {
    await data.executeWithOutbox({
      query: 'UPDATE tasks SET position = $1 WHERE id = $2',
      bindValues: [position, id],
      operationType: 'update',
      recordId: id,
      table: 'tasks',
    });
  }
  return stored();
}

describe.skipIf(!testhostBuilt)('saving a task order', () => {
  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await sql(host, "INSERT INTO projects (id, name) VALUES ($1, 'P')", [PROJECT]);
    await sql(host, "INSERT INTO goals (id, title) VALUES ($1, 'G')", [GOAL]);
  });

  afterAll(() => closeLocalDataLayer(host));

  beforeEach(seed);

  it('stores what writing each task on its own stores', async () => {
    const cases: [string, string[], Record<string, number>][] = [
      ['moved up', ['c', 'a', 'b', 'd'], { a: 1, b: 2, c: 0, d: 3, e: 0 }],
      ['moved down', ['b', 'c', 'a', 'd'], { a: 2, b: 0, c: 1, d: 3, e: 0 }],
      ['a filtered subset', ['d', 'b'], { a: 0, b: 1, c: 2, d: 0, e: 0 }],
      ['no change', ['a', 'b', 'c', 'd'], { a: 0, b: 1, c: 2, d: 3, e: 0 }],
      ['a task deleted meanwhile', ['b', 'gone', 'a', 'c', 'd'], { a: 2, b: 0, c: 3, d: 4, e: 0 }],
    ];
    for (const [name, ids, expected] of cases) {
      const reference = await oneByOne(inOrder(ids));
      await seed();
      expect([name, await data.updateTaskPositions(inOrder(ids))]).toEqual([name, { success: true }]);
      const saved = await stored();
      expect(saved, name).toEqual(reference);
      expect(await positions(), name).toEqual(expected);
      expect(saved.entries.map((e) => e.record_id), name).toEqual(ids.filter((id) => id !== 'gone'));
    }
  });

  it('keeps every digit of a stored fraction in the entry', async () => {
    // Values no writer of this program stores, but another writer could.
    const withFractions = async () => {
      await seed();
      await sql(host, "UPDATE tasks SET completed = 0.30000000000000004 WHERE id = 'a'");
    };
    const reference = await oneByOne(inOrder(['a']), withFractions);
    await withFractions();
    await data.updateTaskPositions(inOrder(['a']));
    const parsed = ({ entries }: Stored) => entries.map((e) => JSON.parse(e.payload ?? 'null') as unknown);
    expect(parsed(await stored())).toEqual(parsed(reference));
    expect(parsed(reference)).toMatchObject([{ completed: 0.30000000000000004 }]);
  });

  it('writes a task listed twice once, with its last position', async () => {
    expect(await data.updateTaskPositions([...inOrder(['a', 'b']), { id: 'a', position: 5 }])).toEqual({ success: true });
    expect(await positions()).toMatchObject({ a: 5, b: 1 });
    const { entries } = await stored();
    expect(entries.map((e) => [e.record_id, (JSON.parse(e.payload ?? '{}') as { position: number }).position])).toEqual([
      ['a', 5],
      ['b', 1],
    ]);
  });

  it('sends nothing for an empty list', async () => {
    const invoke = vi.spyOn(host.bridge, 'invoke');
    expect(await data.updateTaskPositions([])).toEqual({ success: true });
    expect(invoke).not.toHaveBeenCalled();
    invoke.mockRestore();
  });

  it('leaves the stored order and no entry when any part is refused, and saves again after', async () => {
    const refusals: [string, string][] = [
      ['the last task change', "CREATE TRIGGER refuse BEFORE UPDATE ON tasks WHEN NEW.id = 'd' BEGIN SELECT RAISE(ABORT, 'refused'); END"],
      ['one outbox entry', "CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox WHEN NEW.record_id = 'a' BEGIN SELECT RAISE(ABORT, 'refused'); END"],
    ];
    const before = await stored();
    for (const [name, trigger] of refusals) {
      await sql(host, trigger);
      const result = await data.updateTaskPositions(inOrder(['c', 'b', 'a', 'd']));
      await sql(host, 'DROP TRIGGER refuse');
      expect([name, result]).toEqual([name, { error: 'Failed to update task positions.' }]);
      expect(await stored(), name).toEqual(before);
    }
    // No connection is left inside the failed transaction.
    for (let i = 0; i < 3; i++) {
      await seed();
      expect(await data.updateTaskPositions(inOrder(['d', 'c']))).toEqual({ success: true });
      expect(await positions()).toMatchObject({ d: 0, c: 1 });
    }
  });
});
