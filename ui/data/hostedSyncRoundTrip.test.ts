// @vitest-environment jsdom
// The round trip of a user with two devices, on the run's backend stand-in
// (PGlite, or Debian's PostgreSQL in the second run of the hosted tests):
// device A (Europe/Berlin) writes through the interface's data layer and
// through the tool server, then pushes; device B (America/New_York, its own
// data folder) signs in and pulls. The five tables then hold the same rows.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { afterAll, describe, expect, inject, it, vi } from 'vitest';
import { startTesthost, testhostBuilt, type Testhost } from '../testing/testhost';

const MCP_BINARY = process.env.VANTREL_MCP ?? resolve(import.meta.dirname, '../../build/test/vantrel-mcp/vantrel-mcp');
const TABLES = ['clients', 'goals', 'projects', 'tasks', 'day_reviews'] as const;
const TIMESTAMPS = new Set(['created_at', 'updated_at']);
const started: Testhost[] = [];

afterAll(async () => {
  delete window.__VANTREL_HOST__;
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
  await Promise.all(started.map((h) => h.close()));
});

async function device(zone: string): Promise<Testhost> {
  process.env.TZ = zone;
  const host = await startTesthost();
  started.push(host);
  window.__VANTREL_HOST__ = host.bridge;
  return host;
}

const select = (host: Testhost, query: string) =>
  host.bridge.invoke('plugin:sql|select', { db: 'sqlite:vantrel.db', query, values: [] }) as Promise<Record<string, unknown>[]>;

/** A row as both devices must agree on it: creation times as instants, tags as lists. */
function comparable(row: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(row)) {
    if (TIMESTAMPS.has(key) && typeof value === 'string') {
      out[key] = new Date(/[zZ]|[+-]\d\d:\d\d$/.test(value) ? value : `${value.replace(' ', 'T')}Z`).getTime();
    } else if (key === 'tags' && typeof value === 'string') {
      out[key] = JSON.parse(value);
    } else {
      out[key] = value;
    }
  }
  return out;
}

async function toolServer(dbPath: string) {
  const client = new Client({ name: 'round-trip', version: '1.0.0' });
  await client.connect(
    new StdioClientTransport({ command: MCP_BINARY, args: ['--db-path', dbPath], env: { ...process.env, TZ: 'Europe/Berlin' } as Record<string, string> }),
  );
  const call = async (name: string, args: Record<string, unknown>) => {
    const result = (await client.callTool({ name, arguments: args })) as { content: { text: string }[]; isError?: boolean };
    expect([name, result.isError ?? false]).toEqual([name, false]);
    return JSON.parse(result.content[0]?.text ?? '{}') as { id: string };
  };
  return { call, close: () => client.close() };
}

describe.skipIf(!testhostBuilt || !existsSync(MCP_BINARY))('two devices through the backend', () => {
  it('hold the same rows after A pushes and B signs in', async () => {
    vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
    vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const hostA = await device('Europe/Berlin');
    const data = await import('./index');
    const account = await import('../account/accountService');
    const engine = await import('../account/sync');
    const credentials = new FormData();
    credentials.set('email', `two-devices-${crypto.randomUUID()}@example.test`);
    credentials.set('password', 'pass-word-1');
    expect(await account.createAccount(credentials)).toEqual({ success: 'Account created successfully.' });
    const user = await data.getSignedInUser();
    data.queryClient.setQueryData(data.USER_QUERY_KEY, user);

    // Device A, through the interface.
    const client = (await data.createClient({ name: 'Acme', email: 'ops@acme.test', company: 'Acme Ltd' })).id ?? '';
    const project = (await data.createProject({ name: 'Site', client_id: client, type: 'Retainer', status: 'active', dueDate: '2026-03-29', tag: 'web', tagColor: '#112233' })).id ?? '';
    const goal = (await data.createGoal({ title: 'Launch', deadline: '2026-03-31', tag: 'goal', tagColor: '#abcdef' })).id ?? '';
    expect(await data.createTask({ title: 'Design', projectId: project, goalId: goal, tags: ['Design', 'QA'], date: '2026-03-29', position: 0 })).toEqual({ success: 'Task created successfully.' });
    const [designed] = await select(hostA, "SELECT id FROM tasks WHERE title = 'Design'");
    expect(await data.toggleTaskCompleted(String(designed?.id), true)).toEqual({ success: true });
    expect(await data.toggleGoalCompleted(goal, true)).toEqual({ success: true });
    expect(await data.createDayReview({ date: '2026-03-28', note: 'Busy day' })).toBeTruthy();

    // Device A, through the tool server on the same file.
    const mcp = await toolServer(join(hostA.dataDir, 'vantrel.db'));
    try {
      const mcpGoal = await mcp.call('create_goal', { title: 'Run a 10k', deadline: '2026-10-25' });
      await mcp.call('create_task', { title: 'Stretch', goal_id: mcpGoal.id, tags: '["health", "daily"]', date: '2026-10-25' });
      await mcp.call('create_project', { name: 'Blog', client_id: client, tag: 'content', tag_color: '#ff8800', due_date: '2026-10-26' });
      await mcp.call('create_day_review', { date: '2026-10-24', note: 'From the assistant' });
    } finally {
      await mcp.close();
    }

    const pushed = await engine.pushToSupabase(user?.id ?? '');
    expect(pushed.failed).toBe(0);
    expect(pushed.pushed).toBeGreaterThanOrEqual(10);

    // Device B signs in afresh in another zone and pulls.
    const hostB = await device('America/New_York');
    expect(await account.logOut()).toEqual({ success: 'Logged out successfully.' });
    expect(await account.logIn(credentials)).toEqual({ success: 'Logged in successfully.' });
    await engine.syncOnLogin((await data.getSignedInUser())?.id ?? '');

    for (const table of TABLES) {
      const rowsA = (await select(hostA, `SELECT * FROM ${table} ORDER BY id`)).map(comparable);
      const rowsB = (await select(hostB, `SELECT * FROM ${table} ORDER BY id`)).map(comparable);
      expect(rowsA.length).toBeGreaterThan(0);
      expect([table, rowsB]).toEqual([table, rowsA]);
    }
    expect(await select(hostB, 'SELECT * FROM sync_outbox')).toEqual([]);
  });
});
