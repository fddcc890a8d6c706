// @vitest-environment jsdom
// The push through the real SQL bridge (test host, real file) to the backend
// stand-in with the real client library: conversions, order, failures and
// their counts, per-user isolation, pushes started at once, and which changes
// wait after a failure (a table of cases with failures injected at the fetch).
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { RequestTimeoutError } from '../../data/requestTimeout';
import { testhostBuilt } from '../../testing/testhost';
import { pendingCount, seedOutbox, signUp, sql, startSyncWorld, type OutboxSeed, type SyncWorld } from './syncTestkit';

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
  // Each case: the entries (named records), the failure of a request the first
  // push makes, the requests that push makes (in order), the entries left
  // pending, and whether it stopped. A second push without failures then
  // sends what is left, and the backend holds `backend` (when given).
  type Fault = 'refused' | 'busy' | 'lost answer' | 'timeout' | 'signed out after';
  interface OrderCase {
    name: string;
    /** Rows at the backend before the push: [table, name, fields]. */
    before?: [string, string, Record<string, unknown>][];
    entries: [OutboxSeed['op'], string, string, Record<string, unknown> | null][];
    faults: Record<string, Fault>;
    sent: string[];
    pending: string[];
    stopped?: string;
    backend?: [string, string, Record<string, unknown> | null][];
  }
  const orderCases: OrderCase[] = [
    {
      name: "a task's failed create holds its move and the delete of the project it left",
      entries: [
        ['create', 'projects', 'Doomed', { name: 'Doomed' }],
        ['create', 'projects', 'Keeper', { name: 'Keeper' }],
        ['create', 'tasks', 'Task', { title: 'Task', project_id: 'Doomed' }],
        ['update', 'tasks', 'Task', { title: 'Task', project_id: 'Keeper' }],
        ['delete', 'projects', 'Doomed', null],
        ['create', 'clients', 'Other', { name: 'Other' }],
      ],
      faults: { 'upsert Task': 'refused' },
      sent: ['upsert Doomed', 'upsert Keeper', 'upsert Task', 'upsert Other'],
      pending: ['create Task', 'update Task', 'delete Doomed'],
      backend: [['tasks', 'Task', { project_id: 'Keeper' }], ['projects', 'Doomed', null]],
    },
    {
      name: 'a tick whose answer was lost holds the move and the delete that would cascade to the task',
      before: [
        ['projects', 'Doomed', { name: 'Doomed' }],
        ['projects', 'Keeper', { name: 'Keeper' }],
        ['tasks', 'Task', { title: 'Task', project_id: 'Doomed' }],
      ],
      entries: [
        ['update', 'tasks', 'Task', { title: 'Task', project_id: 'Doomed', completed: 1 }],
        ['update', 'tasks', 'Task', { title: 'Task', project_id: 'Keeper', completed: 1 }],
        ['delete', 'projects', 'Doomed', null],
      ],
      faults: { 'upsert Task': 'lost answer' },
      sent: ['upsert Task'],
      pending: ['update Task', 'update Task', 'delete Doomed'],
      backend: [['tasks', 'Task', { project_id: 'Keeper', completed: true }], ['projects', 'Doomed', null]],
    },
    {
      name: 'a refused delete holds the later deletes but not the later creates and updates',
      entries: [
        ['create', 'goals', 'First', { title: 'First' }],
        ['create', 'goals', 'Second', { title: 'Second' }],
        ['delete', 'goals', 'First', null],
        ['update', 'goals', 'Second', { title: 'Second, renamed' }],
        ['delete', 'goals', 'Second', null],
        ['create', 'clients', 'Other', { name: 'Other' }],
      ],
      faults: { 'delete First': 'busy' },
      sent: ['upsert First', 'upsert Second', 'delete First', 'upsert Second', 'upsert Other'],
      pending: ['delete First', 'delete Second'],
      backend: [['goals', 'First', null], ['goals', 'Second', null], ['clients', 'Other', { name: 'Other' }]],
    },
    {
      name: 'a request given up after 30 seconds stops the push there',
      entries: [
        ['create', 'clients', 'First', { name: 'First' }],
        ['create', 'clients', 'Second', { name: 'Second' }],
        ['create', 'goals', 'Third', { title: 'Third' }],
      ],
      faults: { 'upsert Second': 'timeout' },
      sent: ['upsert First', 'upsert Second'],
      pending: ['create Second', 'create Third'],
      stopped: 'The backend did not answer within 30 seconds.',
    },
    {
      name: 'a sign-in gone mid-push stops it before the next request',
      entries: [
        ['create', 'clients', 'First', { name: 'First' }],
        ['create', 'clients', 'Second', { name: 'Second' }],
        ['delete', 'goals', 'Gone', null],
      ],
      faults: { 'upsert First': 'signed out after' },
      sent: ['upsert First'],
      pending: ['create Second', 'delete Gone'],
      stopped: 'You are no longer signed in. Sign in again to sync the changes left.',
    },
  ];

  it.each(orderCases.map((c) => [c.name, c] as const))('push order: %s', async (_, c) => {
    const email = `order-${crypto.randomUUID()}@example.test`;
    const userId = await signUp(world, email);
    await sql(world, 'UPDATE sync_outbox SET synced_at = datetime()');
    const ids = new Map<string, string>();
    const idOf = (name: string) => ids.get(name) ?? ids.set(name, crypto.randomUUID()).get(name)!;
    const nameOf = (id: string) => [...ids].find(([, v]) => v === id)?.[0] ?? id;
    const fields = (row: Record<string, unknown>) =>
      Object.fromEntries(Object.entries(row).map(([k, v]) => [k, k.endsWith('_id') && typeof v === 'string' ? idOf(v) : v]));
    for (const [table, name, row] of c.before ?? []) {
      const { error } = await world.data.backendClient.from(table).insert({ id: idOf(name), user_id: userId, ...fields(row) });
      expect(error).toBeNull();
    }
    await seedOutbox(
      world,
      c.entries.map(([op, table, name, row]) => ({ table, recordId: idOf(name), op, payload: row && { id: idOf(name), ...fields(row) } })),
    );

    const sessionKey = Object.keys(localStorage).find((key) => key.startsWith('sb-'))!;
    const { data: signedIn } = await world.data.backendClient.auth.getSession();
    const sent: string[] = [];
    const tokens = new Set<string | null>();
    const faults = new Map(Object.entries(c.faults));
    const realFetch = globalThis.fetch;
    vi.stubGlobal('fetch', async (input: RequestInfo | URL, init?: RequestInit) => {
      const url = new URL(String(input));
      if (!url.pathname.startsWith('/rest/v1/') || init?.method === 'GET') return realFetch(input, init);
      const id = init?.method === 'DELETE' ? (url.searchParams.get('id') ?? '').replace('eq.', '') : JSON.parse(String(init?.body)).id;
      const label = `${init?.method === 'DELETE' ? 'delete' : 'upsert'} ${nameOf(id)}`;
      sent.push(label);
      tokens.add(new Headers(init?.headers).get('Authorization'));
      const fault = faults.get(label);
      faults.delete(label);
      if (fault === 'refused') return new Response('{"message":"unavailable"}', { status: 503 });
      if (fault === 'busy') return new Response('{"message":"slow down"}', { status: 429 });
      if (fault === 'timeout') throw new RequestTimeoutError();
      const answer = await realFetch(input, init);
      if (fault === 'lost answer') throw new TypeError('Failed to fetch');
      if (fault === 'signed out after') localStorage.removeItem(sessionKey);
      return answer;
    });
    let first;
    try {
      first = await world.engine.pushToSupabase(userId);
    } finally {
      vi.unstubAllGlobals();
    }
    expect(sent).toEqual(c.sent);
    expect([...tokens]).toEqual([`Bearer ${signedIn.session?.access_token}`]);
    const pending = await sql<{ op: string; record_id: string }>(world, 'SELECT op, record_id FROM sync_outbox WHERE synced_at IS NULL ORDER BY rowid');
    expect(pending.map((p) => `${p.op} ${nameOf(p.record_id)}`)).toEqual(c.pending);
    expect(first.stopped).toBe(c.stopped ?? null);
    expect([first.pushed, first.failed]).toEqual([c.entries.length - c.pending.length, c.pending.length]);

    if (!localStorage.getItem(sessionKey)) await world.data.backendClient.auth.signInWithPassword({ email, password: 'pass-word-1' });
    expect(await world.engine.pushToSupabase(userId)).toEqual({ pushed: c.pending.length, failed: 0, errors: [], stopped: null });
    for (const [table, name, expected] of c.backend ?? []) {
      const { data } = await world.data.backendClient.from(table).select('*').eq('id', idOf(name));
      expect([table, name, data?.[0] ?? null]).toEqual([table, name, expected && expect.objectContaining(fields(expected))]);
    }
  });
});
