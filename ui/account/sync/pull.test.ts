// @vitest-environment jsdom
// The pull and the local wipe through the real SQL bridge (test host, real
// file) from a backend stand-in that answers at most 25 rows per request.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { testhostBuilt } from '../../testing/testhost';
import { seedOutbox, signUp, sql, startSyncWorld, type SyncWorld } from './syncTestkit';

const CAP = 25;
let world: SyncWorld;
let userId: string;

const uuid = (prefix: number, n: number) => `00000000-0000-4000-${8000 + prefix}-${String(n).padStart(12, '0')}`;

async function insertBackend(table: string, rows: Record<string, unknown>[]) {
  const { error } = await world.data.backendClient.from(table).insert(rows.map((r) => ({ ...r, user_id: userId })));
  if (error) throw new Error(`${table}: ${error.message}`);
}

const infoLines = () => vi.mocked(console.info).mock.calls.map((c) => String(c[0]));

describe.skipIf(!testhostBuilt)('pullFromSupabase and clearLocalData', () => {
  beforeAll(async () => {
    world = await startSyncWorld(CAP);
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    userId = await signUp(world);
    await insertBackend('clients', [{ id: uuid(1, 1), name: 'Acme', created_at: '2026-02-01T10:00:00+00:00' }]);
    await insertBackend('goals', [{ id: uuid(2, 1), title: 'Ship', deadline: '2026-06-30', isCompleted: true }]);
    await insertBackend('projects', [
      { id: uuid(3, 1), name: 'Site', client_id: uuid(1, 1), tag: 'web', tagColor: '#112233' },
      { id: uuid(3, 2), name: 'Deleted here' },
    ]);
    const tasks = Array.from({ length: 2 * CAP + 10 }, (_, i) => ({
      id: uuid(4, i),
      title: `Task ${i}`,
      project_id: i === 0 ? uuid(3, 2) : uuid(3, 1),
      completed: i % 2 === 0,
      tags: i === 1 ? ['Design'] : [],
      date: '2026-03-04T23:00:00.000Z',
    }));
    await insertBackend('tasks', tasks);
    await insertBackend('day_reviews', [{ id: uuid(5, 1), date: '2026-03-04T23:00:00.000Z', note: 'Good day' }]);
  });

  afterAll(async () => {
    vi.restoreAllMocks();
    await world?.close();
  });

  it('reads every row past the page cap, converts them, and keeps records with pending local changes', async () => {
    // Here, the task 59 was deleted and the project "Deleted here" too, neither pushed yet;
    // the task 2 exists locally with another title.
    await sql(world, "INSERT INTO tasks (id, title) VALUES ($1, 'Local title')", [uuid(4, 2)]);
    await seedOutbox(world, [
      { table: 'tasks', recordId: uuid(4, 59), op: 'delete', payload: null },
      { table: 'projects', recordId: uuid(3, 2), op: 'delete', payload: null },
    ]);
    vi.mocked(console.info).mockClear();
    await world.engine.pullFromSupabase(userId);
    expect(infoLines().filter((l) => /^\[sync\] \w+: fetched/.test(l))).toEqual([
      '[sync] clients: fetched 1, inserted 1',
      '[sync] goals: fetched 1, inserted 1',
      '[sync] projects: fetched 2, inserted 1, kept local 1',
      // Task 0 belongs to the project kept deleted here: refused by the foreign key.
      `[sync] tasks: fetched ${2 * CAP + 10}, inserted ${2 * CAP + 8}, failed 1, kept local 1`,
      '[sync] day_reviews: fetched 1, inserted 1',
    ]);
    const count = async (table: string) => Number((await sql<{ n: number }>(world, `SELECT COUNT(*) AS n FROM ${table}`))[0]?.n);
    expect(await count('tasks')).toBe(2 * CAP + 8);
    expect(await sql(world, 'SELECT id FROM tasks WHERE id IN ($1, $2)', [uuid(4, 0), uuid(4, 59)])).toEqual([]);
    expect(await sql(world, 'SELECT title, tags, completed FROM tasks WHERE id IN ($1, $2) ORDER BY id', [uuid(4, 1), uuid(4, 2)])).toEqual([
      { title: 'Task 1', tags: '["Design"]', completed: 0 },
      { title: 'Local title', tags: '[]', completed: 0 },
    ]);
    expect(await sql(world, 'SELECT deadline, isCompleted FROM goals')).toEqual([
      { deadline: '2026-06-30', isCompleted: 1 },
    ]);
    expect(await sql(world, 'SELECT created_at FROM clients')).toEqual([{ created_at: '2026-02-01T10:00:00.000Z' }]);
    expect(await sql(world, 'SELECT tagColor FROM projects')).toEqual([{ tagColor: '#112233' }]);
    expect(await sql(world, 'SELECT date, note FROM day_reviews')).toEqual([{ date: '2026-03-04T23:00:00.000Z', note: 'Good day' }]);
    // The pull writes no outbox entries.
    expect(Number((await sql<{ n: number }>(world, 'SELECT COUNT(*) AS n FROM sync_outbox'))[0]?.n)).toBe(2);
  });

  it('stops at a failed table fetch, keeping the tables before it; the pull after sign-in tells it and stays owed until one completes', async () => {
    await sql(world, 'DELETE FROM tasks');
    await sql(world, 'DELETE FROM projects');
    await sql(world, 'DELETE FROM goals');
    await sql(world, 'DELETE FROM clients');
    const realFetch = globalThis.fetch;
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) =>
      String(input).includes('/rest/v1/projects')
        ? Promise.resolve(new Response(JSON.stringify({ message: 'projects are away' }), { status: 400 }))
        : realFetch(input, init),
    );
    try {
      await expect(world.engine.pullFromSupabase(userId)).rejects.toThrow('Failed to fetch projects: projects are away');
      expect(await world.engine.finishOwedPull(userId)).toBe('none');
      await expect(world.engine.syncOnLogin(userId)).resolves.toBe('Failed to fetch projects: projects are away');
    } finally {
      vi.unstubAllGlobals();
    }
    expect(vi.mocked(console.error).mock.calls.at(-1)?.[0]).toBe('[sync] Initial sync from Supabase failed:');
    expect((await sql(world, 'SELECT name FROM clients')).length).toBe(1);
    expect((await sql(world, 'SELECT id FROM goals')).length).toBe(1);
    expect(await sql(world, 'SELECT id FROM projects')).toEqual([]);
    // Owed until a pull completes: the next start finishes it, each row once.
    expect(world.engine.isPullOwed(userId)).toBe(true);
    expect(world.engine.isPullOwed(crypto.randomUUID())).toBe(false);
    expect(await world.engine.finishOwedPull(userId)).toBeNull();
    expect(world.engine.isPullOwed(userId)).toBe(false);
    const count = async (table: string) => Number((await sql<{ n: number }>(world, `SELECT COUNT(*) AS n FROM ${table}`))[0]?.n);
    // As in the first pull: the project deleted here stays away, and so do its task and task 59.
    expect([await count('clients'), await count('goals'), await count('projects'), await count('tasks')]).toEqual([1, 1, 1, 2 * CAP + 8]);
  });

  it('leaves out a record changed here while the pull runs, and sends every request with the signed-in token', async () => {
    await sql(world, 'DELETE FROM tasks');
    // Task 7 is deleted here (and the delete waits to be pushed) after the pull read what was pending.
    const realFetch = globalThis.fetch;
    const tokens = new Set<string>();
    let deletedHere = false;
    vi.stubGlobal('fetch', async (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input).includes('/rest/v1/')) tokens.add(new Headers(init?.headers).get('Authorization') ?? '');
      if (String(input).includes('/rest/v1/tasks') && !deletedHere) {
        deletedHere = true;
        await seedOutbox(world, [{ table: 'tasks', recordId: uuid(4, 7), op: 'delete', payload: null }]);
      }
      return realFetch(input, init);
    });
    try {
      await world.engine.pullFromSupabase(userId);
    } finally {
      vi.unstubAllGlobals();
    }
    const { data } = await world.data.backendClient.auth.getSession();
    expect([...tokens]).toEqual([`Bearer ${data.session?.access_token}`]);
    expect(await sql(world, 'SELECT id FROM tasks WHERE id = $1', [uuid(4, 7)])).toEqual([]);
    expect(Number((await sql<{ n: number }>(world, 'SELECT COUNT(*) AS n FROM tasks'))[0]?.n)).toBe(2 * CAP + 8 - 1);
  });

  it('clears all or nothing: a table that cannot be emptied leaves every table, the outbox and the owner as they were', async () => {
    const owner = async () => (await sql<{ user_id: string }>(world, 'SELECT user_id FROM data_owner')).map((o) => o.user_id);
    const counts = async () => {
      const tables = ['tasks', 'projects', 'goals', 'clients', 'day_reviews', 'sync_outbox'];
      return Promise.all(tables.map(async (t) => [t, (await sql<{ n: number }>(world, `SELECT COUNT(*) AS n FROM ${t}`))[0]?.n]));
    };
    // A row in every table (the pull before stopped ahead of projects and tasks).
    await sql(world, "INSERT INTO projects (id, name) VALUES ($1, 'Kept project')", [uuid(3, 9)]);
    await sql(world, "INSERT INTO tasks (id, title) VALUES ($1, 'Kept task')", [uuid(4, 99)]);
    await seedOutbox(world, [{ table: 'goals', recordId: uuid(2, 1), op: 'update', payload: { id: uuid(2, 1), title: 'Ship' } }]);
    expect(await owner()).toEqual([userId]);
    const before = await counts();
    expect(before.every(([, n]) => Number(n) > 0)).toBe(true);
    // Goals cannot be emptied; every table around them could.
    await sql(world, "CREATE TRIGGER keep_goals BEFORE DELETE ON goals BEGIN SELECT RAISE(ABORT, 'goals are kept'); END");
    try {
      const outcome = await world.engine.clearLocalData(await world.engine.pendingSnapshot());
      expect(outcome).toEqual({ notCleared: ['tasks', 'projects', 'goals', 'clients', 'day_reviews', 'sync_outbox'], unseen: 0 });
    } finally {
      await sql(world, 'DROP TRIGGER keep_goals');
    }
    expect(await counts()).toEqual(before);
    expect(await owner()).toEqual([userId]);
    expect(await world.engine.clearLocalData(await world.engine.pendingSnapshot())).toEqual({ notCleared: [], unseen: 0 });
    for (const [table, n] of await counts()) expect([table, n]).toEqual([table, 0]);
    expect(await owner()).toEqual([]);
  });

  it('clears nothing when a change was written after the count the user saw', async () => {
    await world.engine.claimDataOwner({ id: userId, email: 'owner@example.test' });
    await sql(world, "INSERT INTO clients (id, name) VALUES ($1, 'Kept')", [uuid(1, 9)]);
    await seedOutbox(world, [{ table: 'clients', recordId: uuid(1, 9), op: 'create', payload: { id: uuid(1, 9), name: 'Kept' } }]);
    const seen = await world.engine.pendingSnapshot();
    expect(seen.count).toBe(1);
    // Another writer on the file, after the count.
    await seedOutbox(world, [{ table: 'clients', recordId: uuid(1, 9), op: 'update', payload: { id: uuid(1, 9), name: 'Later' } }]);
    expect(await world.engine.clearLocalData(seen)).toEqual({ notCleared: [], unseen: 1 });
    expect(await sql(world, 'SELECT name FROM clients')).toEqual([{ name: 'Kept' }]);
    expect(await sql(world, 'SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL')).toEqual([{ n: 2 }]);
    expect((await world.engine.getDataOwner())?.userId).toBe(userId);
    expect(await world.engine.clearLocalData(await world.engine.pendingSnapshot())).toEqual({ notCleared: [], unseen: 0 });
    expect(await sql(world, 'SELECT * FROM sync_outbox')).toEqual([]);
  });
});
