// @vitest-environment jsdom
// The database handle, the outbox queries and the fallback texts, through the
// real SQL bridge of the test host.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startTesthost, testhostBuilt, type Testhost } from '../testing/testhost';
import type { HostBridge } from './host';
import { sql, type DataLayer } from './localHarness.testkit';

let host: Testhost;
let data: DataLayer;
const sent: string[] = [];
let refuseLoads = 0;
let refusePragmas = 0;

describe.skipIf(!testhostBuilt)('local data core', () => {
  beforeAll(async () => {
    host = await startTesthost();
    // The real bridge, with a count of the commands sent and loads that can be made to fail.
    const bridge: HostBridge = {
      invoke(cmd, args) {
        sent.push(cmd);
        if (cmd === 'plugin:sql|load' && refuseLoads > 0) {
          refuseLoads -= 1;
          return Promise.reject('could not load');
        }
        if (cmd === 'plugin:sql|execute' && String(args?.query).startsWith('PRAGMA') && refusePragmas > 0) {
          refusePragmas -= 1;
          return Promise.reject('pragma refused');
        }
        return host.bridge.invoke(cmd, args);
      },
    };
    window.__VANTREL_HOST__ = bridge;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    data = await import('./index');
  });

  afterAll(async () => {
    delete window.__VANTREL_HOST__;
    vi.restoreAllMocks();
    await host?.close();
  });

  it('opens the database once, tries again after a failed load, and shares an opening in progress', async () => {
    refuseLoads = 1;
    await expect(data.getDatabase()).rejects.toBe('could not load');
    sent.length = 0;
    const [a, b] = await Promise.all([data.getDatabase(), data.getDatabase()]);
    expect(a).toBe(b);
    expect(await data.getDatabase()).toBe(a);
    expect(a.path).toBe('sqlite:vantrel.db');
    expect(sent).toEqual(['plugin:sql|load', 'plugin:sql|execute']);
  });

  it('keeps a loaded database when only the foreign-key setting fails', async () => {
    vi.resetModules();
    const fresh = await import('./index');
    refusePragmas = 1;
    await expect(fresh.getDatabase()).rejects.toBe('pragma refused');
    sent.length = 0;
    const db = await fresh.getDatabase();
    expect(sent).toEqual([]);
    expect(await db.select('SELECT 1 AS one')).toEqual([{ one: 1 }]);
  });

  it('counts and lists pending entries oldest first, same-second entries in the order written', async () => {
    expect(await data.countPendingOutbox()).toBe(0);
    const seed = "INSERT INTO sync_outbox (id, table_name, record_id, op, payload, created_at) VALUES ($1, 'tasks', $1, 'delete', NULL, $2)";
    for (const [id, at] of [
      ['second-b', '2026-01-01 10:00:00'],
      ['second-a', '2026-01-01 10:00:00'],
      ['first', '2025-12-31 23:59:59'],
      ['third', '2026-01-01 10:00:01'],
    ]) {
      await sql(host, seed, [id, at]);
    }
    expect(await data.countPendingOutbox()).toBe(4);
    expect((await data.getPendingOutbox()).map((e) => e.id)).toEqual(['first', 'second-b', 'second-a', 'third']);
  });

  it('marks entries synced, and sends nothing for an empty list', async () => {
    const before = sent.length;
    await data.markOutboxSynced([]);
    expect(sent.length).toBe(before);
    await data.markOutboxSynced(['second-a', 'first']);
    expect((await data.getPendingOutbox()).map((e) => e.id)).toEqual(['second-b', 'third']);
    const [row] = await sql<{ synced_at: string }>(host, "SELECT synced_at FROM sync_outbox WHERE id = 'first'");
    expect(row?.synced_at).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
  });

  it('refuses a write-through on a table outside the record tables, before any command', async () => {
    const before = sent.length;
    await expect(
      data.executeWithOutbox({
        query: 'DELETE FROM sync_outbox',
        bindValues: [],
        operationType: 'delete',
        recordId: 'x',
        table: 'sync_outbox' as never,
      }),
    ).rejects.toThrow('Unknown record table: sync_outbox');
    expect(sent.length).toBe(before);
    expect(await data.countPendingOutbox()).toBe(2);
  });

  it('gives each operation its fallback text when the host command fails', async () => {
    await host.bridge.invoke('plugin:sql|close', {});
    const id = crypto.randomUUID();
    const form = { name: 'x', type: 'Project', status: 'active' };
    const cases: [string, () => Promise<unknown>, unknown][] = [
      ['createProject', () => data.createProject(form), 'Failed to create project.'],
      ['getProjects', () => data.getProjects(), 'Failed to fetch projects.'],
      ['getProject', () => data.getProject(id), 'Failed to fetch projects.'],
      ['updateProject', () => data.updateProject(id, form), 'Failed to update project.'],
      ['deleteProject', () => data.deleteProject(id), 'Failed to delete project.'],
      ['getProjectsByIds', () => data.getProjectsByIds([id]), 'Failed to fetch projects.'],
      ['createGoal', () => data.createGoal({ title: 'x' }), 'Failed to create goal.'],
      ['getGoals', () => data.getGoals(), 'Failed to fetch goals.'],
      ['updateGoal', () => data.updateGoal(id, { title: 'x' }), 'Failed to update goal.'],
      ['toggleGoalCompleted', () => data.toggleGoalCompleted(id, true), 'Failed to toggle goal completed.'],
      ['deleteGoal', () => data.deleteGoal(id), 'Failed to delete goal.'],
      ['getGoalsByIds', () => data.getGoalsByIds([id]), 'Failed to fetch goals.'],
      ['createClient', () => data.createClient({ name: 'x' }), 'Failed to create client.'],
      ['getClients', () => data.getClients(), 'Failed to fetch clients.'],
      ['getClient', () => data.getClient(id), 'Failed to fetch client.'],
      ['updateClient', () => data.updateClient(id, { name: 'x' }), 'Failed to update client.'],
      ['deleteClient', () => data.deleteClient(id), 'Failed to delete client.'],
      ['createTask', () => data.createTask({ title: 'x', tags: [], date: '2026-01-01', position: 0 }), 'Failed to create task.'],
      ['getTasks', () => data.getTasks(), 'Failed to fetch tasks.'],
      ['getTasksByDate', () => data.getTasksByDate({ date: '2026-01-01' }), 'Failed to fetch tasks by date.'],
      ['getTaskById', () => data.getTaskById(id), 'Failed to fetch task.'],
      ['updateTask', () => data.updateTask(id, { title: 'x', date: '2026-01-01', tags: [] }), 'Failed to update task.'],
      ['updateTaskPositions', () => data.updateTaskPositions([{ id, position: 1 }]), 'Failed to update task positions.'],
      ['toggleTaskCompleted', () => data.toggleTaskCompleted(id, true), 'Failed to toggle task completed.'],
      ['deleteTask', () => data.deleteTask(id), 'Failed to delete task.'],
      ['transferTasksToTomorrow', () => data.transferTasksToTomorrow([id], '2026-01-02'), 'Failed to transfer tasks to tomorrow.'],
      ['createDayReview', () => data.createDayReview({ date: '2026-01-01' }), 'Failed to create day review.'],
      ['getDayReview', () => data.getDayReview('2026-01-01'), 'Failed to fetch day review.'],
    ];
    for (const [name, call, fallback] of cases) {
      expect([name, await call()]).toEqual([name, { error: fallback }]);
    }
    expect(await data.getDayReviewsForRange('a', 'z')).toEqual({ data: [] });
    await expect(data.getMonthContent(2026, 0)).rejects.toBe('attempted to acquire a connection on a closed pool');
    await expect(data.countPendingOutbox()).rejects.toBe('attempted to acquire a connection on a closed pool');
  });
});

describe('outside the desktop program', () => {
  it('the local database is refused without a host command', async () => {
    vi.resetModules();
    const held = window.__VANTREL_HOST__;
    delete window.__VANTREL_HOST__;
    const browser = await import('./index');
    expect(browser.isDesktopApp()).toBe(false);
    await expect(browser.getDatabase()).rejects.toThrow('SQLite is only available in the desktop app.');
    if (held) window.__VANTREL_HOST__ = held;
  });
});
