// @vitest-environment jsdom
// The local variants through the real SQL bridge of the test host, on a real
// database file: the shared scenario, and what each change writes to the outbox.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { closeLocalDataLayer, loadLocalDataLayer, localServices, sql, type DataLayer } from './localHarness.testkit';
import { runMonthFilterScenario } from './monthScenario.testkit';
import { runScenario } from './servicesScenario.testkit';

let host: Testhost;
let data: DataLayer;

interface Entry {
  table_name: string;
  record_id: string;
  op: string;
  payload: string | null;
  synced_at: string | null;
}

const entries = () =>
  sql<Entry>(host, 'SELECT table_name, record_id, op, payload, synced_at FROM sync_outbox ORDER BY rowid');

async function newEntries<T>(action: () => Promise<T>): Promise<{ result: T; added: Entry[] }> {
  const before = (await entries()).length;
  const result = await action();
  return { result, added: (await entries()).slice(before) };
}

describe.skipIf(!testhostBuilt)('local services', () => {
  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  afterAll(() => closeLocalDataLayer(host));

  it('are the ones bound inside the desktop program', () => {
    expect(data.isDesktopApp()).toBe(true);
    expect(data.createTask).toBe(data.localTasksService.createTask);
    expect(data.getMonthContent).toBe(data.localMonthContentService.getMonthContent);
  });

  it('give the shared scenario its results', async () => {
    await runScenario(localServices(data), 'local', data.toStoredDayText);
  });

  it('give the month filter scenario its results', async () => {
    await sql(host, 'DELETE FROM tasks');
    await runMonthFilterScenario(localServices(data), 'local');
  });

  it('record a create with the row as read back, in column order, with defaults', async () => {
    const { result, added } = await newEntries(() =>
      data.createTask({ title: 'Entry', tags: ['Design', 'QA'], date: '2026-07-01', position: 3 }),
    );
    expect(result).toEqual({ success: 'Task created successfully.' });
    expect(added).toHaveLength(1);
    const [entry] = added;
    const [row] = await sql(host, 'SELECT * FROM tasks WHERE id = $1', [entry?.record_id]);
    expect(entry).toMatchObject({ table_name: 'tasks', op: 'create', synced_at: null });
    expect(entry?.payload).toBe(JSON.stringify(row));
    expect(Object.keys(JSON.parse(entry?.payload ?? '{}'))).toEqual([
      'id', 'project_id', 'title', 'completed', 'position', 'created_at', 'tags', 'date', 'goal_id', 'description',
    ]);
    expect(row).toMatchObject({
      project_id: null,
      goal_id: null,
      completed: 0,
      position: 3,
      tags: '["Design","QA"]',
      date: data.toStoredDayText('2026-07-01'),
      description: null,
    });
  });

  it('record each kind of change once, with the row after it', async () => {
    const goal = (await data.createGoal({ title: 'G' })).id ?? '';
    const cases: [string, () => Promise<unknown>, Partial<Entry>, Record<string, unknown> | null][] = [
      ['toggle on', () => data.toggleGoalCompleted(goal, true), { op: 'update' }, { isCompleted: 1 }],
      ['toggle off', () => data.toggleGoalCompleted(goal, false), { op: 'update' }, { isCompleted: 0 }],
      ['update', () => data.updateGoal(goal, { title: 'G2', deadline: '' }), { op: 'update' }, { title: 'G2', deadline: null }],
      ['delete', () => data.deleteGoal(goal), { op: 'delete' }, null],
    ];
    for (const [name, action, entry, payload] of cases) {
      const { added } = await newEntries(action);
      expect(added, name).toHaveLength(1);
      expect(added[0], name).toMatchObject({ ...entry, table_name: 'goals', record_id: goal });
      const parsed = added[0]?.payload ? (JSON.parse(added[0].payload) as Record<string, unknown>) : null;
      if (payload === null) expect(parsed, name).toBeNull();
      else expect(parsed, name).toMatchObject(payload);
    }
  });

  it('record nothing for an update that changed no row, and a null payload for any delete', async () => {
    const missing = crypto.randomUUID();
    const unchanged: [string, () => Promise<unknown>, unknown][] = [
      ['toggleTaskCompleted', () => data.toggleTaskCompleted(missing, true), { success: true }],
      ['updateTask', () => data.updateTask(missing, { title: 'x', date: '2026-01-01', tags: [] }), { success: true }],
      ['updateGoal', () => data.updateGoal(missing, { title: 'x' }), { success: 'Goal updated successfully.' }],
      ['updateClient', () => data.updateClient(missing, { name: 'x' }), { success: 'Client updated successfully.' }],
      ['updateProject', () => data.updateProject(missing, { name: 'x', type: 'Project', status: 'active' }), { success: true }],
    ];
    for (const [name, action, expected] of unchanged) {
      const { result, added } = await newEntries(action);
      expect([name, result, added]).toEqual([name, expected, []]);
    }
    const { result, added } = await newEntries(() => data.deleteTask(missing));
    expect(result).toEqual({ success: true });
    expect(added).toEqual([{ table_name: 'tasks', record_id: missing, op: 'delete', payload: null, synced_at: null }]);
  });

  it('give the fallback text and record nothing when the database refuses', async () => {
    const client = (await data.createClient({ name: 'Held' })).id ?? '';
    await data.createProject({ name: 'Holder', client_id: client, type: 'Project', status: 'active' });
    const refusals: [string, () => Promise<unknown>, string][] = [
      ['client still named by a project', () => data.deleteClient(client), 'Failed to delete client.'],
      [
        'task of a project that does not exist',
        () => data.createTask({ title: 't', projectId: crypto.randomUUID(), tags: [], date: '2026-01-01', position: 0 }),
        'Failed to create task.',
      ],
      [
        'status outside the allowed list',
        () => data.createProject({ name: 'p', type: 'Project', status: 'on hold' }),
        'Failed to create project.',
      ],
    ];
    for (const [name, action, fallback] of refusals) {
      const { result, added } = await newEntries(action);
      expect([name, result, added]).toEqual([name, { error: fallback }, []]);
    }
    expect(await sql(host, 'SELECT name FROM clients WHERE id = $1', [client])).toEqual([{ name: 'Held' }]);
  });

  it('give their own message for an error raised in the interface', async () => {
    const { result, added } = await newEntries(() =>
      data.createTask({ title: 't', tags: [], date: 'someday', position: 0 }),
    );
    expect([result, added]).toEqual([{ error: 'Invalid date: someday' }, []]);
  });

  it('remove the tasks of a deleted project with one entry, for the project', async () => {
    const project = (await data.createProject({ name: 'Gone', type: 'Project', status: 'active' })).id ?? '';
    await data.createTask({ title: 'T1', projectId: project, tags: [], date: '2026-08-01', position: 0 });
    await data.createTask({ title: 'T2', projectId: project, tags: [], date: '2026-08-01', position: 1 });
    const { added } = await newEntries(() => data.deleteProject(project));
    expect(added.map((e) => [e.table_name, e.record_id, e.op])).toEqual([['projects', project, 'delete']]);
    expect(await sql(host, 'SELECT id FROM tasks WHERE project_id = $1', [project])).toEqual([]);
  });

  it('keep the stored order and record nothing when one position write is refused', async () => {
    const day = '2026-09-09';
    for (const [i, title] of ['P0', 'P1', 'P2'].entries()) {
      await data.createTask({ title, tags: [], date: day, position: i });
    }
    const tasks = (await data.getTasksByDate({ date: day })).data ?? [];
    const [p0, p1, p2] = tasks.map((t) => t.id);
    // The database refuses the third write.
    await sql(
      host,
      `CREATE TRIGGER refuse_third BEFORE UPDATE ON tasks WHEN NEW.id = '${p2}' BEGIN SELECT RAISE(ABORT, 'refused'); END`,
    );
    const { result, added } = await newEntries(() =>
      data.updateTaskPositions([
        { id: p0 ?? '', position: 5 },
        { id: p1 ?? '', position: 6 },
        { id: p2 ?? '', position: 7 },
        { id: p0 ?? '', position: 8 },
      ]),
    );
    await sql(host, 'DROP TRIGGER refuse_third');
    expect([result, added]).toEqual([{ error: 'Failed to update task positions.' }, []]);
    const positions = await sql<{ title: string; position: number }>(
      host,
      'SELECT title, position FROM tasks WHERE date = $1 ORDER BY title',
      [data.toStoredDayText(day)],
    );
    expect(positions).toEqual([
      { title: 'P0', position: 0 },
      { title: 'P1', position: 1 },
      { title: 'P2', position: 2 },
    ]);
  });

  it('move the picked tasks to the given day, with one entry each', async () => {
    const day = '2026-10-10';
    await data.createTask({ title: 'M1', tags: [], date: day, position: 0 });
    await data.createTask({ title: 'M2', tags: [], date: day, position: 1 });
    const ids = ((await data.getTasksByDate({ date: day })).data ?? []).map((t) => t.id);
    const { result, added } = await newEntries(() => data.transferTasksToTomorrow(ids, '2026-10-11'));
    expect(result).toEqual({ success: true });
    expect(added.map((e) => [e.record_id, e.op])).toEqual(ids.map((id) => [id, 'update']));
    const dates = await sql<{ date: string }>(host, `SELECT DISTINCT date FROM tasks WHERE id IN ($1, $2)`, ids);
    expect(dates).toEqual([{ date: data.toStoredDayText('2026-10-11') }]);
  });

  it('keep two local reviews of one day, and the day counts as reviewed', async () => {
    await data.createDayReview({ date: '2026-11-11', note: 'one' });
    await data.createDayReview({ date: '2026-11-11' });
    const rows = await sql(host, 'SELECT note FROM day_reviews WHERE date = $1', [data.toStoredDayText('2026-11-11')]);
    expect(rows.map((r) => r.note).sort()).toEqual([null, 'one']);
    expect((await data.getDayReview('2026-11-11')).data?.date).toBe(data.toStoredDayText('2026-11-11'));
    expect((await data.getMonthContent(2026, 10))[11]?.reviewed).toBe(true);
  });

  it('unlink a task whose link field was left empty', async () => {
    const project = (await data.createProject({ name: 'Link', type: 'Project', status: 'active' })).id ?? '';
    await data.createTask({ title: 'Linked', projectId: project, tags: [], date: '2026-12-01', position: 0 });
    const [task] = (await data.getTasksByDate({ date: '2026-12-01' })).data ?? [];
    const result = await data.updateTask(task?.id ?? '', {
      title: 'Unlinked', date: '2026-12-01', tags: [], projectId: '', goalId: '',
    });
    expect(result).toEqual({ success: true });
    expect(await sql(host, 'SELECT project_id, goal_id FROM tasks WHERE id = $1', [task?.id])).toEqual([
      { project_id: null, goal_id: null },
    ]);
  });

  it('read a clients list without projects as an empty list', async () => {
    const id = (await data.createClient({ name: 'Lonely' })).id ?? '';
    expect((await data.getClient(id)).data?.projects).toEqual([]);
  });
});
