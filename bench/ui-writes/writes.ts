// Time of one write through the write-through step, as the interface makes it on
// a tick and on a create, against the real SQL bridge of the test host on a real
// database file: before (the statement, the read-back and the outbox entry as
// three bridge commands) and now (one command, one transaction), in the same run,
// alternating round by round. Not a test; see README.md.
import { afterAll, beforeAll, it } from 'vitest';
import { startTesthost, type Testhost } from '../../ui/testing/testhost';
import type { WriteThroughRequest } from '../../ui/data/outbox';

type DataLayer = typeof import('../../ui/data/index');

const QUICK = process.env.BENCH_QUICK === '1';
const SIZES = QUICK ? [100] : [100, 10_000];
const ROUNDS = QUICK ? 1 : Number(process.env.ROUNDS ?? 5);
const WRITES = 40;
const DAY = '2026-03-04T23:00:00.000Z';

let host: Testhost;
let data: DataLayer;

beforeAll(async () => {
  host = await startTesthost();
  window.__VANTREL_HOST__ = host.bridge;
  data = await import('../../ui/data/index');
  console.error = () => {};
});
afterAll(async () => host?.close());

const sql = (query: string, values: unknown[] = []) =>
  host.bridge.invoke('plugin:sql|select', { db: 'sqlite:vantrel.db', query, values }) as Promise<Record<string, unknown>[]>;

/** The write-through step as it was: three bridge commands, no transaction. */
async function before(request: WriteThroughRequest): Promise<void> {
  const db = await data.getDatabase();
  const result = await db.execute(request.query, request.bindValues);
  if (request.operationType === 'update' && result.rowsAffected === 0) return;
  const rows = await db.select(`SELECT * FROM ${request.table} WHERE id = $1 LIMIT 1`, [request.recordId]);
  await db.execute('INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, $2, $3, $4, $5)', [
    crypto.randomUUID(),
    request.table,
    request.recordId,
    request.operationType,
    rows[0] ? JSON.stringify(rows[0]) : null,
  ]);
}

const tick = (id: string, n: number): WriteThroughRequest => ({
  query: 'UPDATE tasks SET completed = $1 WHERE id = $2',
  bindValues: [n % 2, id],
  operationType: 'update',
  recordId: id,
  table: 'tasks',
});

const create = (n: number): WriteThroughRequest => {
  const id = crypto.randomUUID();
  return {
    query: 'INSERT INTO tasks (id, title, project_id, goal_id, tags, date, position, completed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
    bindValues: [id, `New task ${n}`, null, null, ['Design'], DAY, n, 0],
    operationType: 'create',
    recordId: id,
    table: 'tasks',
  };
};

async function seed(count: number) {
  await sql('DELETE FROM sync_outbox');
  await sql('DELETE FROM tasks');
  await sql(
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
     INSERT INTO tasks (id, title, tags, date, position) SELECT 'task-' || i, 'Task ' || i, '["Design"]', $2, i FROM n`,
    [count, DAY],
  );
}

/** Median milliseconds of one write, over `WRITES` writes made one after another. */
async function perWrite(write: (request: WriteThroughRequest) => Promise<void>, make: (n: number) => WriteThroughRequest) {
  const times: number[] = [];
  for (let n = 0; n < WRITES; n++) {
    const request = make(n);
    const start = performance.now();
    await write(request);
    times.push(performance.now() - start);
  }
  return median(times);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? NaN;

it('one tick and one create, before and now', async () => {
  const lines: string[] = [];
  const now = (request: WriteThroughRequest) => data.executeWithOutbox(request);
  for (const size of SIZES) {
    await seed(size);
    const kinds = {
      tick: (n: number) => tick(`task-${1 + (n % size)}`, n),
      create,
    };
    // One warm-up of each path, so that both start with the handle and statements ready.
    await before(tick('task-1', 1));
    await now(tick('task-1', 0));
    const figures: Record<string, { before: number[]; now: number[] }> = { tick: { before: [], now: [] }, create: { before: [], now: [] } };
    for (let round = 0; round < ROUNDS; round++) {
      for (const [kind, make] of Object.entries(kinds)) {
        const order = round % 2 === 0 ? (['before', 'now'] as const) : (['now', 'before'] as const);
        for (const path of order) figures[kind]![path].push(await perWrite(path === 'before' ? before : now, make));
      }
    }
    for (const [kind, { before: b, now: a }] of Object.entries(figures)) {
      const [was, is] = [median(b), median(a)];
      lines.push(`${String(size).padStart(6)} tasks, one ${kind.padEnd(6)}: before ${was.toFixed(2)} ms, now ${is.toFixed(2)} ms (now/before ${(is / was).toFixed(2)})`);
    }
  }
  process.stdout.write(`\nwrite-through, median of ${ROUNDS} round(s) of ${WRITES} writes each\n${lines.join('\n')}\n`);
});
