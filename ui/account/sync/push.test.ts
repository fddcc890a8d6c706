// @vitest-environment jsdom
// The push through the real SQL bridge (test host, real file) to the backend
// stand-in with the real client library: conversions, order, failures and
// their counts, per-user isolation, and pushes started at once.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { testhostBuilt } from '../../testing/testhost';
import { pendingCount, seedOutbox, signUp, sql, startSyncWorld, type SyncWorld } from './syncTestkit';

let world: SyncWorld;

const backendRows = async (table: string) => {
  const { data, error } = await world.data.backendClient.from(table).select('*').order('id');
  if (error) throw new Error(error.message);
  return data as Record<string, unknown>[];
};

const uuid = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

describe.skipIf(!testhostBuilt)('pushToSupabase', () => {
  beforeAll(async () => {
    world = await startSyncWorld(1000);
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  afterAll(async () => {
    vi.restoreAllMocks();
    await world?.close();
  });

  // Each test is another account on the same file: the first to push takes the data over.
  beforeEach(() => sql(world, 'DELETE FROM data_owner'));

  it('sends nothing and marks nothing with an empty outbox', async () => {
    const userId = await signUp(world);
    const info = vi.mocked(console.info);
    info.mockClear();
    expect(await world.engine.pushToSupabase(userId)).toEqual({ pushed: 0, failed: 0, errors: [], stopped: null });
    expect(info.mock.calls.map((c) => c[0])).toContain('[sync] 0 pending event(s) to push');
  });

  it('converts flags and tags, upserts day reviews on user and day, and keeps the later of two changes', async () => {
    const userId = await signUp(world);
    await world.data.backendClient.from('day_reviews').insert({ id: uuid(90), user_id: userId, date: '2026-03-04T23:00:00.000Z', note: 'old' });
    const task = { id: uuid(1), project_id: null, title: 'Write', completed: 1, position: 2, created_at: '2026-03-05 08:09:10', tags: '["Design","QA"]', date: '2026-03-04T23:00:00.000Z', goal_id: null, description: null };
    await seedOutbox(world, [
      { table: 'tasks', recordId: uuid(1), op: 'create', payload: { ...task, completed: 0 } },
      { table: 'tasks', recordId: uuid(1), op: 'update', payload: task },
      { table: 'tasks', recordId: uuid(2), op: 'create', payload: { ...task, id: uuid(2), tags: 'not json', completed: '0' } },
      { table: 'tasks', recordId: uuid(3), op: 'create', payload: { id: uuid(3), title: 'No tags', user_id: uuid(999) } },
      { table: 'goals', recordId: uuid(4), op: 'create', payload: { id: uuid(4), title: 'Goal', isCompleted: 'TRUE' } },
      { table: 'day_reviews', recordId: uuid(5), op: 'create', payload: { id: uuid(5), date: '2026-03-04T23:00:00.000Z', note: 'new', created_at: '2026-03-05 20:00:00' } },
    ]);
    expect(await world.engine.pushToSupabase(userId)).toEqual({ pushed: 6, failed: 0, errors: [], stopped: null });
    const tasks = await backendRows('tasks');
    expect(tasks.map((t) => [t.id, t.title, t.completed, t.tags, t.user_id])).toEqual([
      [uuid(1), 'Write', true, ['Design', 'QA'], userId],
      [uuid(2), 'Write', false, [], userId],
      [uuid(3), 'No tags', false, [], userId],
    ]);
    expect((await backendRows('goals'))[0]).toMatchObject({ id: uuid(4), isCompleted: true });
    // The backend's review of that day is overwritten, id included.
    expect(await backendRows('day_reviews')).toEqual([
      expect.objectContaining({ id: uuid(5), note: 'new', date: '2026-03-04T23:00:00.000Z' }),
    ]);
    expect(await pendingCount(world)).toBe(0);
  });

  it('reports failed entries with their messages, holds back later changes of a failed record and deletes after a refused request, and leaves them pending', async () => {
    const userId = await signUp(world);
    await sql(world, 'UPDATE sync_outbox SET synced_at = datetime()');
    const ids = await seedOutbox(world, [
      { table: 'tasks', recordId: uuid(11), op: 'update', payload: null },
      { table: 'tasks', recordId: uuid(11), op: 'update', payload: { id: uuid(11), title: 'Newer' } },
      { table: 'clients', recordId: uuid(12), op: 'create', payload: '{"id":' },
      { table: 'projects', recordId: uuid(13), op: 'create', payload: { id: uuid(13), name: 'P', status: 'paused' } },
      { table: 'sync_outbox', recordId: uuid(14), op: 'delete', payload: null },
      { table: 'clients', recordId: uuid(15), op: 'create', payload: { id: uuid(15), name: 'Fine' } },
      { table: 'tasks', recordId: uuid(16), op: 'delete', payload: null },
    ]);
    const result = await world.engine.pushToSupabase(userId);
    expect(result.pushed).toBe(1);
    expect(result.failed).toBe(6);
    expect(result.errors.slice(0, 2)).toEqual([
      { table: 'tasks', op: 'update', recordId: uuid(11), message: `Missing payload for update on tasks:${uuid(11)}` },
      { table: 'tasks', op: 'update', recordId: uuid(11), message: world.engine.SKIPPED_AFTER_FAILURE },
    ]);
    expect(result.errors[2]?.message).toMatch(/^Invalid JSON payload: /);
    expect(result.errors[3]?.message).toMatch(/check constraint/);
    // After the refused request, the deletes wait (the one of an unknown table too).
    expect(result.errors[4]).toEqual({ table: 'sync_outbox', op: 'delete', recordId: uuid(14), message: world.engine.DELETE_HELD });
    expect(result.errors[5]).toEqual({ table: 'tasks', op: 'delete', recordId: uuid(16), message: world.engine.DELETE_HELD });
    const pending = await sql<{ id: string }>(world, 'SELECT id FROM sync_outbox WHERE synced_at IS NULL ORDER BY rowid');
    expect(pending.map((p) => p.id)).toEqual([...ids.slice(0, 5), ids[6]]);
    expect((await backendRows('clients')).map((c) => c.name)).toEqual(['Fine']);
    expect(await backendRows('tasks')).toEqual([]);
  });

  it("cannot touch another account's rows", async () => {
    const ownerEmail = `owner-${crypto.randomUUID()}@example.test`;
    const owner = await signUp(world, ownerEmail);
    await world.data.backendClient.from('clients').insert({ id: uuid(21), user_id: owner, name: 'Owned' });
    const intruder = await signUp(world);
    await sql(world, 'UPDATE sync_outbox SET synced_at = datetime()');
    await seedOutbox(world, [
      { table: 'clients', recordId: uuid(21), op: 'update', payload: { id: uuid(21), name: 'Taken', user_id: owner } },
      { table: 'clients', recordId: uuid(21), op: 'delete', payload: null },
    ]);
    const result = await world.engine.pushToSupabase(intruder);
    // The upsert meets the owner's row and is refused; the delete is held back.
    expect(result.failed).toBe(2);
    expect(await backendRows('clients')).toEqual([]);
    await world.data.backendClient.auth.signInWithPassword({ email: ownerEmail, password: 'pass-word-1' });
    expect((await backendRows('clients')).map((c) => c.name)).toEqual(['Owned']);
  });

  it("sends nothing from another account's data, which the first account to push took over", async () => {
    const ownerEmail = `first-${crypto.randomUUID()}@example.test`;
    const owner = await signUp(world, ownerEmail);
    await sql(world, 'UPDATE sync_outbox SET synced_at = datetime()');
    await seedOutbox(world, [{ table: 'clients', recordId: uuid(31), op: 'create', payload: { id: uuid(31), name: 'Private' } }]);
    expect(await world.engine.pushToSupabase(owner)).toEqual({ pushed: 1, failed: 0, errors: [], stopped: null });
    expect(await world.engine.getDataOwner()).toEqual({ userId: owner, email: ownerEmail });
    await seedOutbox(world, [{ table: 'clients', recordId: uuid(32), op: 'create', payload: { id: uuid(32), name: 'Also private' } }]);

    const other = await signUp(world);
    const posts: string[] = [];
    const realFetch = globalThis.fetch;
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input).includes('/rest/v1/')) posts.push(String(input));
      return realFetch(input, init);
    });
    try {
      const refused = world.engine.pushToSupabase(other);
      await expect(refused).rejects.toBeInstanceOf(world.engine.OtherAccountDataError);
      await expect(refused).rejects.toThrow(`The data on this computer belongs to ${ownerEmail}. Sign in as that account to sync it.`);
    } finally {
      vi.unstubAllGlobals();
    }
    expect(posts).toEqual([]);
    expect(await pendingCount(world)).toBe(1);
    expect(await backendRows('clients')).toEqual([]);
  });

  it('sends each entry once when two pushes start at once', async () => {
    const userId = await signUp(world);
    await sql(world, 'UPDATE sync_outbox SET synced_at = datetime()');
    const count = 60;
    await sql(
      world,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
       INSERT INTO sync_outbox (id, table_name, record_id, op, payload)
       SELECT printf('entry-%05d', i), 'clients', printf('00000000-0000-4000-9000-%012d', i), 'create',
              json_object('id', printf('00000000-0000-4000-9000-%012d', i), 'name', 'Client ' || i) FROM n`,
      [count],
    );
    const posts: string[] = [];
    const realFetch = globalThis.fetch;
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
      if (init?.method === 'POST' && String(input).includes('/rest/v1/clients')) posts.push(String(init.body));
      return realFetch(input, init);
    });
    try {
      const [first, second] = await Promise.all([world.engine.pushToSupabase(userId), world.engine.pushToSupabase(userId)]);
      expect([first.pushed, second.pushed]).toEqual([count, 0]);
    } finally {
      vi.unstubAllGlobals();
    }
    expect(posts).toHaveLength(count);
    expect(new Set(posts).size).toBe(count);
    expect(await pendingCount(world)).toBe(0);
    expect(await backendRows('clients')).toHaveLength(count);
  });
});

