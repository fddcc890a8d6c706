// @vitest-environment jsdom
// The host killed (SIGKILL) at a random moment of a burst of writes, many in
// flight at once, through the real SQL bridge on a real database file: whatever
// the moment, every record's newest outbox entry holds the row as it is stored (or
// the record is gone and its newest entry is a delete), and the file is sound. And
// killed at a random moment of a day's finish: the day is finished whole (every
// carried task moved, the review stored, their entries) or not at all.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startTesthost as startProgram } from '../../host/testhost/client.mjs';
import { TESTHOST_BINARY, testhostBuilt } from '../testing/testhost';
import { dayAfter, toStoredDayText } from './dates';
import type { DataLayer } from './localHarness.testkit';
import { RECORD_TABLES } from './outbox';

type Program = Awaited<ReturnType<typeof startProgram>>;

const ROUNDS = 30;
const FINISH_ROUNDS = 10;
const CARRIED = 6;
const DB = 'sqlite:vantrel.db';
const DAY = '2026-03-02';

let dataDir: string;
let program: Program;
let data: DataLayer;

const start = async () => {
  program = await startProgram({ dataDir, binary: TESTHOST_BINARY });
};
/** A program on a fresh folder, and the data layer whose bridge reaches whichever program runs now. */
async function openData() {
  dataDir = mkdtempSync(join(tmpdir(), 'vantrel-crash-'));
  await start();
  window.__VANTREL_HOST__ = { invoke: (cmd, args) => program.invoke(cmd, args ?? {}) };
  data = await import('./index');
  vi.spyOn(console, 'error').mockImplementation(() => {});
}
async function closeData() {
  delete window.__VANTREL_HOST__;
  vi.restoreAllMocks();
  await program?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
}
const select = async <T = Record<string, unknown>>(query: string, values: unknown[] = []) =>
  (await program.invoke('plugin:sql|select', { db: DB, query, values })) as T[];

// A small generator with a seed, so a failing round can be replayed.
function random(seed: number) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 2 ** 32;
  };
}

/** The records whose newest entry does not hold what is stored. */
async function mismatches(): Promise<string[]> {
  const wrong: string[] = [];
  for (const table of RECORD_TABLES) {
    const rows = await select<{ id: string }>(`SELECT * FROM ${table}`);
    const stored = new Map(rows.map((row) => [row.id, JSON.stringify(row)]));
    const newest = await select<{ record_id: string; op: string; payload: string | null }>(
      `SELECT record_id, op, payload FROM sync_outbox AS o WHERE table_name = $1
       AND rowid = (SELECT MAX(rowid) FROM sync_outbox WHERE table_name = o.table_name AND record_id = o.record_id)`,
      [table],
    );
    const entries = new Map(newest.map((e) => [e.record_id, e]));
    for (const [id, row] of stored) {
      const entry = entries.get(id);
      if (!entry) wrong.push(`${table} ${id}: stored without an entry`);
      else if (entry.payload !== row) wrong.push(`${table} ${id}: newest ${entry.op} entry differs from the row`);
    }
    for (const [id, entry] of entries) {
      if (!stored.has(id) && entry.op !== 'delete') wrong.push(`${table} ${id}: gone, newest entry ${entry.op}`);
    }
  }
  return wrong;
}

describe.skipIf(!testhostBuilt)('a write burst cut by a kill', () => {
  beforeAll(async () => {
    await openData();
  });

  afterAll(closeData);

  it('leaves every record with its newest entry equal to its row', async () => {
    const next = random(Number(process.env.CRASH_SEED ?? Date.now()));
    const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)]!;
    const created = await data.createProject({ name: 'Work', type: 'Project', status: 'active' });
    const project = (created as { id: string }).id;
    for (let i = 0; i < 8; i++) {
      expect(await data.createTask({ title: `Task ${i}`, projectId: project, tags: [], date: DAY, position: i })).toEqual({
        success: 'Task created successfully.',
      });
    }
    const failures: string[] = [];
    let cut = 0;
    for (let round = 0; round < ROUNDS; round++) {
      const tasks = (await select<{ id: string }>('SELECT id FROM tasks')).map((t) => t.id);
      const writes = [
        () => data.toggleTaskCompleted(pick(tasks), next() < 0.5),
        () => data.toggleTaskCompleted(pick(tasks), next() < 0.5),
        () => data.updateTask(pick(tasks), { title: `Edited ${round}`, description: 'notes', date: DAY, tags: ['A'], projectId: project }),
        () => data.createTask({ title: `New ${round}`, projectId: project, tags: ['B'], date: DAY, position: 9 }),
        () => data.deleteTask(pick(tasks)),
        () => data.updateProject(project, { name: `Work ${round}`, type: 'Project', status: 'active' }),
      ];
      // Writes started a few milliseconds apart, many in flight, as quick clicks
      // make them; the kill lands anywhere in the burst.
      const burst: Promise<unknown>[] = [];
      const killAt = performance.now() + 5 + next() * 150;
      while (performance.now() < killAt) {
        burst.push(pick(writes)());
        await new Promise((resolve) => setTimeout(resolve, next() * 4));
      }
      await program.kill();
      const results = await Promise.allSettled(burst);
      if (results.some((r) => r.status === 'fulfilled' && typeof r.value === 'object' && r.value !== null && 'error' in r.value)) cut += 1;
      await start();
      const integrity = (await select<{ integrity_check: string }>('PRAGMA integrity_check'))[0]?.integrity_check;
      const wrong = await mismatches();
      if (integrity !== 'ok') wrong.push(`integrity: ${integrity}`);
      if (wrong.length > 0) {
        failures.push(`round ${round} (${burst.length} writes): ${wrong.length} records wrong, first ${wrong[0]}`);
        // The next round starts again from records whose entries match.
        await resync();
      }
    }
    expect(failures).toEqual([]);
    // The kills landed while writes were still to be stored (their calls failed).
    expect(cut).toBeGreaterThan(0);
  });

  it('keeps the entries of ticks 5 ms apart in the order they were made', async () => {
    await data.createTask({ title: 'Ticked', tags: [], date: DAY, position: 0 });
    const id = (await select<{ id: string }>("SELECT id FROM tasks WHERE title = 'Ticked'"))[0]?.id ?? 'missing';
    for (let round = 0; round < 5; round++) {
      const flags = Array.from({ length: 20 }, (_, i) => (i + round) % 2 === 0 || i % 7 === 3);
      const ticks: Promise<unknown>[] = [];
      for (const flag of flags) {
        ticks.push(data.toggleTaskCompleted(id, flag));
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      await Promise.all(ticks);
      const entries = await select<{ payload: string }>(
        `SELECT payload FROM sync_outbox WHERE record_id = $1 AND op = 'update' ORDER BY rowid DESC LIMIT ${flags.length}`,
        [id],
      );
      const written = entries.reverse().map((e) => (JSON.parse(e.payload) as { completed: number }).completed === 1);
      expect(written, `round ${round}`).toEqual(flags);
      const [row] = await select('SELECT * FROM tasks WHERE id = $1', [id]);
      expect(JSON.stringify(row)).toBe(entries.at(-1)?.payload);
    }
  });
});

/** Whether another connection holds the file's write lock now (asked with the sqlite3 program). */
function writeLockHeld(file: string): Promise<boolean> {
  return new Promise((resolve, reject) => {
    execFile('sqlite3', [file, 'BEGIN IMMEDIATE;', 'ROLLBACK;'], (failure, _out, stderr) => {
      if (!failure) resolve(false);
      else if (stderr.includes('database is locked')) resolve(true);
      else reject(new Error(`sqlite3: ${stderr || failure.message}`));
    });
  });
}

describe.skipIf(!testhostBuilt)('a finish of a day cut by a kill', () => {
  const picked = Array.from({ length: CARRIED }, (_, i) => `carried-${i}`);
  const dayText = toStoredDayText(DAY);
  const nextText = toStoredDayText(dayAfter(DAY));

  beforeAll(async () => {
    await openData();
    // Each move takes a while, so that the kills land inside the finish's one write.
    await program.invoke('plugin:sql|execute', {
      db: DB,
      query:
        'CREATE TRIGGER slow_move AFTER UPDATE OF date ON tasks BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) SELECT x FROM c); END',
      values: [],
    });
  });

  afterAll(closeData);

  const seed = async () => {
    await program.invoke('plugin:sql|execute', {
      db: DB,
      query: `DELETE FROM sync_outbox; DELETE FROM day_reviews; DELETE FROM tasks;
        INSERT INTO tasks (id, title, date, position) SELECT value, 'Carried ' || key, $2, key FROM json_each($1)`,
      values: [JSON.stringify(picked), dayText],
    });
  };
  const finish = () => data.finishDay({ day: DAY, picked, note: 'carried over', moved: new Set() });

  /** "whole", "nothing", or what was found instead. */
  async function outcome(): Promise<string> {
    const tasks = await select<{ id: string; date: string }>('SELECT * FROM tasks ORDER BY id');
    const reviews = await select('SELECT * FROM day_reviews');
    const entries = await select<{ table_name: string; record_id: string; op: string; payload: string | null }>(
      'SELECT table_name, record_id, op, payload FROM sync_outbox ORDER BY rowid',
    );
    const moved = tasks.filter((task) => task.date === nextText);
    if (moved.length === 0 && reviews.length === 0 && entries.length === 0) return 'nothing';
    const rows = new Map(tasks.map((task) => [task.id, JSON.stringify(task)]));
    const expected = [
      ...picked.map((id) => ({ table_name: 'tasks', record_id: id, op: 'update', payload: rows.get(id) })),
      { table_name: 'day_reviews', record_id: (reviews[0]?.id as string | undefined) ?? '', op: 'create', payload: JSON.stringify(reviews[0]) },
    ];
    const whole = moved.length === picked.length && reviews.length === 1 && JSON.stringify(entries) === JSON.stringify(expected);
    return whole ? 'whole' : `half: ${moved.length} moved, ${reviews.length} reviews, ${entries.length} entries`;
  }

  it('leaves the day finished whole or not at all', async () => {
    const next = random(Number(process.env.CRASH_SEED ?? Date.now()));
    const file = join(dataDir, 'vantrel.db');
    // How long a finish takes here, uncut: the kills land anywhere within twice that.
    await seed();
    const began = performance.now();
    expect(await finish()).toEqual({ success: true });
    const span = (performance.now() - began) * 2;
    expect(await outcome()).toBe('whole');

    const outcomes: string[] = [];
    for (let round = 0; round < FINISH_ROUNDS; round++) {
      await seed();
      let ended = false;
      const finishing = finish().finally(() => (ended = true));
      // From the moment the finish holds the write lock (the first round kills it then).
      while (!ended && !(await writeLockHeld(file)));
      await new Promise((resolve) => setTimeout(resolve, round === 0 ? 0 : next() * span));
      await program.kill();
      await finishing;
      await start();
      const integrity = (await select<{ integrity_check: string }>('PRAGMA integrity_check'))[0]?.integrity_check;
      outcomes.push(integrity === 'ok' ? await outcome() : `integrity: ${integrity}`);
    }
    expect(outcomes.filter((found) => found !== 'whole' && found !== 'nothing')).toEqual([]);
    // Some kills landed inside the finish's write.
    expect(outcomes).toContain('nothing');
  });
});

/** Appends, for every record, an entry holding what is stored (the test's own repair). */
async function resync() {
  const append = (table: string, id: string, op: string, payload: string | null) =>
    program.invoke('plugin:sql|execute', {
      db: DB,
      query: 'INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, $2, $3, $4, $5)',
      values: [crypto.randomUUID(), table, id, op, payload],
    });
  for (const table of RECORD_TABLES) {
    const rows = await select<{ id: string }>(`SELECT * FROM ${table}`);
    for (const row of rows) await append(table, row.id, 'update', JSON.stringify(row));
    const known = await select<{ record_id: string }>('SELECT DISTINCT record_id FROM sync_outbox WHERE table_name = $1', [table]);
    const stored = new Set(rows.map((row) => row.id));
    for (const { record_id: id } of known) if (!stored.has(id)) await append(table, id, 'delete', null);
  }
}
