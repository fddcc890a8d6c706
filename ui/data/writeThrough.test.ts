// @vitest-environment jsdom
// Every write of the local record services through the real SQL bridge: the
// stored rows (each value with its storage class) and the outbox entries (payload
// text byte for byte) must stay what the program has always written. The expected
// outputs in writeThrough.fixture.json were recorded from the write-through step
// as it was before it became one transaction (three bridge calls: the statement,
// the read-back, the entry); RECORD_FIXTURE=1 records them afresh.
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { toStoredDayText } from './dates';
import { closeLocalDataLayer, loadLocalDataLayer, localServices, sql, type DataLayer } from './localHarness.testkit';
import type { Services } from './servicesScenario.testkit';

const FIXTURE = resolve(import.meta.dirname, 'writeThrough.fixture.json');
const SEEDED_AT = '2001-01-01 00:00:00';
const DAYS = ['2026-03-02', '2026-03-03', '2026-03-04', '2026-04-01'] as const;
const TABLES = ['clients', 'projects', 'goals', 'tasks', 'day_reviews'] as const;

let host: Testhost;
let data: DataLayer;
let s: Services;

async function seed() {
  for (const table of ['sync_outbox', 'day_reviews', 'tasks', 'goals', 'projects', 'clients']) {
    await sql(host, `DELETE FROM ${table}`);
  }
  const at = SEEDED_AT;
  await sql(host, 'INSERT INTO clients (id, name, email, company, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)', ['c-1', 'Acme "Ltd"', 'a@acme.test', 'Acme', at]);
  await sql(host, 'INSERT INTO clients (id, name, created_at, updated_at) VALUES ($1, $2, $3, $3)', ['c-2', 'Solo', at]);
  await sql(
    host,
    'INSERT INTO projects (id, client_id, name, status, type, tag, tagColor, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)',
    ['p-1', 'c-1', 'Site', 'active', 'Retainer', 'SITE', '#112233', at],
  );
  await sql(host, 'INSERT INTO goals (id, title, tag, tagColor, deadline, created_at) VALUES ($1, $2, $3, $4, $5, $6)', ['g-1', 'Run', 'RUN', '#445566', '2026-06-01', at]);
  const tasks = [
    ['t-1', 'First', 0, 0, '["A"]', null, 'p-1', null],
    ['t-2', 'Second', 1, 1, '[]', 'notes\tand "quotes"', null, 'g-1'],
    ['t-3', 'Third ü 😀', 0, 2, '[]', null, null, null],
  ];
  for (const [id, title, completed, position, tags, description, project, goal] of tasks) {
    await sql(
      host,
      'INSERT INTO tasks (id, title, completed, position, tags, description, project_id, goal_id, date, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)',
      [id, title, completed, position, tags, description, project, goal, toStoredDayText(DAYS[0]), at],
    );
  }
}

/** Every stored row as SQL literals (so 1 and 1.0 and '1' differ) and every outbox entry. */
async function stored() {
  const tables: Record<string, string[]> = {};
  for (const table of TABLES) {
    const columns = await sql<{ name: string }>(host, 'SELECT name FROM pragma_table_info($1) ORDER BY cid', [table]);
    const literals = columns.map((c) => `quote("${c.name}")`).join(" || ' | ' || ");
    const rows = await sql<{ row: string }>(host, `SELECT ${literals} AS row FROM ${table} ORDER BY id`);
    tables[table] = rows.map((r) => r.row);
  }
  const outbox = await sql<Record<string, unknown>>(
    host,
    'SELECT table_name, record_id, op, typeof(payload) AS kind, payload, created_at, synced_at FROM sync_outbox ORDER BY rowid',
  );
  return { tables, outbox };
}

/** The output as text, with what differs by nature between runs named instead. */
function normalised(output: unknown): string {
  let text = JSON.stringify(output, null, 1);
  const ids = new Map<string, string>();
  text = text.replace(/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}/g, (id) => {
    if (!ids.has(id)) ids.set(id, `<new-${ids.size + 1}>`);
    return ids.get(id)!;
  });
  text = text.replace(/\d{4}-\d\d-\d\d \d\d:\d\d:\d\d/g, (at) => (at === SEEDED_AT ? at : '<now>'));
  for (const day of DAYS) text = text.replaceAll(toStoredDayText(day), `<day ${day}>`);
  return text;
}

/** The output with each table's rows in text order: a new row's random id gives it no fixed place among the seeded ones. */
function withRowsSorted(text: string): string {
  const output = JSON.parse(text) as { tables: Record<string, string[]> };
  for (const rows of Object.values(output.tables)) rows.sort();
  return JSON.stringify(output, null, 1);
}

type Case = [string, () => Promise<unknown>];

const cases = (): Case[] => [
  ['task created with links, tags and escapes', () => s.tasks.createTask({ title: 'Write "brief"\n😀 \u2028 \\ /', projectId: 'p-1', goalId: 'g-1', tags: ['Design', 'Q"A'], date: DAYS[0], position: 3 })],
  ['bare task created', () => s.tasks.createTask({ title: 'Plain', projectId: '', goalId: '', tags: [], date: DAYS[0], position: 0 })],
  ['task edited', () => s.tasks.updateTask('t-1', { title: 'New\ttitle', date: DAYS[1], tags: ['x', 'y'], goalId: 'g-1' })],
  ['missing task edited', () => s.tasks.updateTask('gone', { title: 'x', description: 'd', date: DAYS[1], tags: [] })],
  ['task ticked', () => s.tasks.toggleTaskCompleted('t-1', true)],
  ['task unticked', () => s.tasks.toggleTaskCompleted('t-2', false)],
  ['task ticked again', () => s.tasks.toggleTaskCompleted('t-2', true)],
  ['missing task ticked', () => s.tasks.toggleTaskCompleted('gone', true)],
  ['task deleted', () => s.tasks.deleteTask('t-3')],
  ['missing task deleted', () => s.tasks.deleteTask('gone')],
  ['tasks moved to tomorrow', () => s.tasks.transferTasksToTomorrow(['t-1', 'gone', 't-2'], DAYS[2])],
  ['task order saved', () => s.tasks.updateTaskPositions([{ id: 't-3', position: 0 }, { id: 't-1', position: 1 }])],
  ['day reviewed with a note', () => s.reviews.createDayReview({ date: DAYS[0], note: 'Good "day"' })],
  ['day reviewed without a note', () => s.reviews.createDayReview({ date: DAYS[0], note: '' })],
  ['project created', () => s.projects.createProject({ name: 'New site', client_id: 'c-1', type: 'One-time', status: 'on-hold', dueDate: DAYS[3], description: 'desc', tag: 'NS', tagColor: '#abcdef' })],
  ['bare project created', () => s.projects.createProject({ name: 'Bare', type: 'Project', status: 'ideation' })],
  ['project edited', () => s.projects.updateProject('p-1', { name: 'Site 2', type: 'Project', status: 'completed', description: '', dueDate: '', tag: '', tagColor: '' })],
  ['missing project edited', () => s.projects.updateProject('gone', { name: 'x', type: 'Project', status: 'active' })],
  ['project edited to a refused status', () => s.projects.updateProject('p-1', { name: 'x', type: 'Project', status: 'sleeping' })],
  ['project deleted with its tasks', () => s.projects.deleteProject('p-1')],
  ['goal created', () => s.goals.createGoal({ title: 'Read', description: 'books', tag: 'RD', tagColor: '#010203', deadline: DAYS[3] })],
  ['bare goal created', () => s.goals.createGoal({ title: 'Bare' })],
  ['goal edited', () => s.goals.updateGoal('g-1', { title: 'Run far', deadline: '' })],
  ['goal completed', () => s.goals.toggleGoalCompleted('g-1', true)],
  ['missing goal completed', () => s.goals.toggleGoalCompleted('gone', true)],
  ['goal deleted with its tasks', () => s.goals.deleteGoal('g-1')],
  ['client created', () => s.clients.createClient({ name: 'Newco', email: '', company: 'Newco GmbH' })],
  ['client edited', () => s.clients.updateClient('c-1', { name: 'Acme', email: 'b@acme.test' })],
  ['client deleted', () => s.clients.deleteClient('c-2')],
  ['client with a project deleted (refused)', () => s.clients.deleteClient('c-1')],
];

describe.skipIf(!testhostBuilt)('the write of every record service', () => {
  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
    s = localServices(data);
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  afterAll(() => closeLocalDataLayer(host));

  it('stores the rows and outbox entries it always stored', async () => {
    const outputs: Record<string, string> = {};
    for (const [name, write] of cases()) {
      await seed();
      const result = await write();
      outputs[name] = normalised({ result, ...(await stored()) });
    }
    if (process.env.RECORD_FIXTURE === '1') {
      writeFileSync(FIXTURE, `${JSON.stringify(outputs, null, 1)}\n`);
    }
    const expected = JSON.parse(readFileSync(FIXTURE, 'utf8')) as Record<string, string>;
    expect(Object.keys(outputs)).toEqual(Object.keys(expected));
    for (const name of Object.keys(expected)) {
      expect(withRowsSorted(outputs[name] ?? '{}'), name).toBe(withRowsSorted(expected[name] ?? '{}'));
    }
  });

  it('writes the entry of a row holding values no writer of this program stores as reading the row back did', async () => {
    // The write-through step as it was: the statement, the read-back, the entry.
    const readBack = async (id: string, completed: number) => {
      await sql(host, 'UPDATE tasks SET completed = $1 WHERE id = $2', [completed, id]);
      const [row] = await sql(host, 'SELECT * FROM tasks WHERE id = $1 LIMIT 1', [id]);
      return JSON.stringify(row);
    };
    const odd: [string, string][] = [
      ['bytes', "UPDATE tasks SET description = x'00ff10', title = x'' WHERE id = 't-1'"],
      ['a fraction and a huge number', "UPDATE tasks SET position = 2.5, description = 1e300 WHERE id = 't-1'"],
      ['a number in a text column', "UPDATE tasks SET description = 12, tags = -7 WHERE id = 't-1'"],
    ];
    for (const [name, change] of odd) {
      await seed();
      await sql(host, change);
      const expected = await readBack('t-1', 1);
      await sql(host, 'UPDATE tasks SET completed = 0');
      expect(await s.tasks.toggleTaskCompleted('t-1', true), name).toEqual({ success: true });
      const [{ payload }] = (await sql<{ payload: string }>(host, 'SELECT payload FROM sync_outbox')) as [{ payload: string }];
      // A REAL keeps every digit: the same number, not always the same text.
      expect(JSON.parse(payload), name).toEqual(JSON.parse(expected));
      if (!name.includes('fraction')) expect(payload, name).toBe(expected);
    }
  });

  it('leaves neither the change nor its entry when either is refused, and writes again after', async () => {
    const refuseEntry = "CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'refused'); END";
    const refusals: [string, string, () => Promise<unknown>][] = [
      ['a refused tick', "CREATE TRIGGER refuse BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'refused'); END", () => s.tasks.toggleTaskCompleted('t-1', true)],
      ['a refused delete', "CREATE TRIGGER refuse BEFORE DELETE ON tasks BEGIN SELECT RAISE(ABORT, 'refused'); END", () => s.tasks.deleteTask('t-3')],
      ['a tick whose entry is refused', refuseEntry, () => s.tasks.toggleTaskCompleted('t-1', true)],
      ['a create whose entry is refused', refuseEntry, () => s.goals.createGoal({ title: 'New' })],
      ['a delete whose entry is refused', refuseEntry, () => s.tasks.deleteTask('t-3')],
    ];
    await seed();
    const before = await stored();
    for (const [name, trigger, write] of refusals) {
      await sql(host, trigger);
      const result = await write();
      await sql(host, 'DROP TRIGGER refuse');
      expect(result, name).toHaveProperty('error');
      expect(await stored(), name).toEqual(before);
    }
    // No pooled connection is left inside a failed transaction: writes that
    // follow, more of them than the pool has connections, are stored.
    for (let i = 0; i < 12; i++) expect(await s.tasks.toggleTaskCompleted('t-1', i % 2 === 0)).toEqual({ success: true });
    const entries = await sql(host, "SELECT COUNT(*) AS n FROM sync_outbox WHERE record_id = 't-1'");
    expect(entries).toEqual([{ n: 12 }]);
  });
});
