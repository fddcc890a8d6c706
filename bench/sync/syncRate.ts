// Entries per second of the sync engine against the backend stand-in on PGlite,
// through the real SQL bridge of the test host: a push of N pending outbox
// entries (one backend request each) and a pull of N backend rows (one local
// insert each, read in pages of the backend's 1,000-row cap). Run by run.mjs; a
// quick pass (VANTREL_BENCH_QUICK set) measures the smallest size only.
import { afterAll, beforeAll, it } from 'vitest';
import { signUp, sql, startSyncWorld, type SyncWorld } from '../../ui/account/sync/syncTestkit';

const SIZES = process.env.VANTREL_BENCH_QUICK ? [1_000] : [1_000, 10_000];
let world: SyncWorld;

beforeAll(async () => {
  world = await startSyncWorld(1000);
  console.info = () => {};
  console.warn = () => {};
});
afterAll(async () => world?.close());

async function seedPending(count: number) {
  await sql(world, 'DELETE FROM sync_outbox');
  await sql(
    world,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
     INSERT INTO sync_outbox (id, table_name, record_id, op, payload)
     SELECT lower(hex(randomblob(16))), 'tasks', id, 'create',
            json_object('id', id, 'project_id', NULL, 'title', 'Task ' || i, 'completed', i % 2, 'position', i,
                        'created_at', datetime('now'), 'tags', '["Design"]', 'date', '2026-03-04T23:00:00.000Z',
                        'goal_id', NULL, 'description', NULL)
       FROM (SELECT i, printf('%08x-0000-4000-8000-%012x', abs(random()) % 4294967295, i) AS id FROM n)`,
    [count],
  );
}

const rate = (count: number, ms: number) => `${count} entries in ${(ms / 1000).toFixed(1)} s: ${Math.round((count * 1000) / ms)} per second`;

it('push and pull rates', async () => {
  const lines: string[] = [];
  for (const count of SIZES) {
    // Each size is a new account's, on data that has no owner yet.
    await sql(world, 'DELETE FROM tasks');
    await sql(world, 'DELETE FROM data_owner');
    const userId = await signUp(world);
    await seedPending(count);
    let start = performance.now();
    const result = await world.engine.pushToSupabase(userId);
    const pushMs = performance.now() - start;
    if (result.pushed !== count) throw new Error(`pushed ${result.pushed} of ${count}`);
    await sql(world, 'DELETE FROM tasks');
    await sql(world, 'DELETE FROM sync_outbox');
    start = performance.now();
    await world.engine.pullFromSupabase(userId);
    const pullMs = performance.now() - start;
    const [{ n } = { n: 0 }] = await sql<{ n: number }>(world, 'SELECT COUNT(*) AS n FROM tasks');
    if (n !== count) throw new Error(`pulled ${n} of ${count}`);
    lines.push(`push ${rate(count, pushMs)}`, `pull ${rate(count, pullMs)}`);
  }
  process.stdout.write(`\n${lines.join('\n')}\n`);
});
