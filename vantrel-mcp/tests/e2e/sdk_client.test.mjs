// The official MCP client drives the real server against a real database file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, realpathSync, renameSync, rmSync } from 'node:fs';
import path from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { serverBin, migratedDb, query } from './helpers.mjs';

async function connect(t, db) {
  const transport = new StdioClientTransport({
    command: serverBin,
    args: ['--db-path', db],
    env: { PATH: process.env.PATH, TZ: 'UTC' },
    stderr: 'pipe',
  });
  const client = new Client({ name: 'vantrel-e2e', version: '1.0.0' });
  await client.connect(transport);
  t.after(() => client.close());
  return client;
}

test('lists the 25 tools and calls every one of them', async (t) => {
  const db = migratedDb(t);
  const client = await connect(t, db);
  assert.deepEqual(client.getServerVersion(), { name: 'vantrel', version: '0.1.0' });

  const { tools } = await client.listTools();
  assert.deepEqual(
    tools.map((tool) => tool.name),
    [
      'create_client', 'create_day_review', 'create_goal', 'create_project', 'create_task',
      'delete_client', 'delete_goal', 'delete_project', 'delete_task',
      'get_client', 'get_day_review', 'get_goal', 'get_project', 'get_task',
      'list_clients', 'list_day_reviews', 'list_goals', 'list_projects', 'list_tasks',
      'toggle_goal_completed', 'toggle_task_completed',
      'update_client', 'update_goal', 'update_project', 'update_task',
    ],
  );

  const called = new Set();
  const call = async (name, args) => {
    called.add(name);
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.content.length, 1, name);
    return { text: result.content[0].text, isError: result.isError };
  };
  const record = async (name, args) => {
    const { text, isError } = await call(name, args);
    assert.equal(isError, false, `${name}: ${text}`);
    return JSON.parse(text);
  };

  const client1 = await record('create_client', { name: 'Acme', email: 'a@acme.test' });
  assert.equal(client1.company, null);
  assert.deepEqual((await record('list_clients', { search: 'acm' })).map((c) => c.id), [client1.id]);
  assert.equal((await record('get_client', { id: client1.id })).email, 'a@acme.test');
  assert.equal((await record('update_client', { id: client1.id, company: 'Acme Ltd' })).company, 'Acme Ltd');

  const project = await record('create_project', {
    name: 'Site', tag: 'Design', tag_color: '#3b82f6', client_id: client1.id, due_date: '2025-06-15',
  });
  assert.deepEqual([project.type, project.status, project.due_date], ['Project', 'ideation', '2025-06-15T00:00:00.000Z']);
  assert.equal((await record('list_projects', { client_id: client1.id })).length, 1);
  assert.equal((await record('get_project', { id: project.id })).tagColor, '#3b82f6');
  assert.equal((await record('update_project', { id: project.id, status: 'active' })).status, 'active');
  const refused = await call('update_project', { id: project.id, status: 'Active' });
  assert.deepEqual(refused, {
    text: "Error: CHECK constraint failed: status IN ('active', 'completed', 'on-hold', 'ideation')",
    isError: true,
  });

  const goal = await record('create_goal', { title: 'Fitness', deadline: '2025-12-31' });
  assert.deepEqual([goal.deadline, goal.isCompleted], ['2025-12-31', false]);
  assert.equal((await record('list_goals', { search: 'FIT' })).length, 1);
  assert.equal((await record('get_goal', { id: goal.id })).title, 'Fitness');
  assert.equal((await record('update_goal', { id: goal.id, tag: 'Health' })).tag, 'Health');
  assert.equal((await record('toggle_goal_completed', { id: goal.id })).isCompleted, true);

  const task = await record('create_task', {
    title: 'Write', date: '2025-06-15', project_id: project.id, goal_id: goal.id, tags: '["urgent"]',
  });
  assert.deepEqual([task.date, task.tags, task.completed, task.position], ['2025-06-15T00:00:00.000Z', '["urgent"]', false, 0]);
  assert.deepEqual((await record('list_tasks', { date: '2025-06-15' })).map((x) => x.id), [task.id]);
  assert.equal((await record('get_task', { id: task.id })).title, 'Write');
  assert.equal((await record('update_task', { id: task.id, title: 'Write more' })).title, 'Write more');
  assert.equal((await record('toggle_task_completed', { id: task.id })).completed, true);

  const review = await record('create_day_review', { date: '2025-06-15', note: 'Good day' });
  assert.equal(review.date, '2025-06-15T00:00:00.000Z');
  assert.equal((await record('get_day_review', { date: '2025-06-15' })).id, review.id);
  assert.equal((await record('list_day_reviews', { from: '2025-06-15', to: '2025-06-15' })).length, 1);
  assert.deepEqual(await call('get_day_review', { date: '2025-06-16' }), { text: 'No review found for 2025-06-16', isError: false });

  // A client that a project still names is not deleted, and nothing is recorded for it.
  assert.deepEqual(await call('delete_client', { id: client1.id }), { text: 'Error: FOREIGN KEY constraint failed', isError: true });
  assert.deepEqual(await call('delete_task', { id: task.id }), { text: `Task ${task.id} deleted successfully`, isError: false });
  assert.deepEqual(await call('delete_goal', { id: goal.id }), { text: `Goal ${goal.id} deleted successfully`, isError: false });
  assert.deepEqual(await call('delete_project', { id: project.id }), { text: `Project ${project.id} deleted successfully`, isError: false });
  assert.deepEqual(await call('delete_client', { id: client1.id }), { text: `Client ${client1.id} deleted successfully`, isError: false });
  assert.equal(called.size, 25);

  const outbox = query(db, 'SELECT table_name, record_id, op, payload FROM sync_outbox ORDER BY rowid');
  assert.deepEqual(
    outbox.map((e) => [e.table_name, e.op, e.record_id]),
    [
      ['clients', 'create', client1.id],
      ['clients', 'update', client1.id],
      ['projects', 'create', project.id],
      ['projects', 'update', project.id],
      ['goals', 'create', goal.id],
      ['goals', 'update', goal.id],
      ['goals', 'update', goal.id],
      ['tasks', 'create', task.id],
      ['tasks', 'update', task.id],
      ['tasks', 'update', task.id],
      ['day_reviews', 'create', review.id],
      ['tasks', 'delete', task.id],
      ['goals', 'delete', goal.id],
      ['projects', 'delete', project.id],
      ['clients', 'delete', client1.id],
    ],
  );
  const taskCreate = JSON.parse(outbox[7].payload);
  assert.deepEqual(Object.keys(taskCreate), [...Object.keys(taskCreate)].sort());
  assert.deepEqual([taskCreate.title, taskCreate.completed, taskCreate.date], ['Write', 0, '2025-06-15T00:00:00.000Z']);
  assert.equal(JSON.parse(outbox[9].payload).completed, 1);
  assert.ok(outbox.slice(11).every((e) => e.payload === null));
  assert.deepEqual(query(db, 'SELECT count(*) AS n FROM tasks'), [{ n: 0 }]);
});

test('calls that do not decode are protocol errors and touch nothing', async (t) => {
  const db = migratedDb(t);
  const client = await connect(t, db);
  await assert.rejects(
    client.callTool({ name: 'create_task', arguments: { title: 'no date' } }),
    (error) => error.code === -32602 && error.message.includes('failed to deserialize parameters: missing field `date`'),
  );
  await assert.rejects(client.callTool({ name: 'no_such_tool', arguments: {} }), (error) => error.code === -32602 && error.message.includes('tool not found'));
  assert.deepEqual(query(db, 'SELECT count(*) AS n FROM sync_outbox'), [{ n: 0 }]);
});

test('a change after the database file was removed or replaced is an error and saves nothing', async (t) => {
  const cases = [
    ['removed', (db) => ['', '-wal', '-shm'].forEach((end) => rmSync(db + end, { force: true }))],
    ['replaced', (db) => renameSync(migratedDb(t), db)],
  ];
  for (const [what, change] of cases) {
    const db = migratedDb(t);
    const folder = path.dirname(db);
    const client = await connect(t, db);
    const kept = await client.callTool({ name: 'create_task', arguments: { title: 'Kept', date: '2025-06-15' } });
    assert.equal(kept.isError, false, what);

    change(db);
    const files = readdirSync(folder).sort();
    const lost = await client.callTool({ name: 'create_task', arguments: { title: 'Lost', date: '2025-06-15' } });
    assert.deepEqual(lost, {
      content: [{
        type: 'text',
        text: `Error: The database file ${path.join(realpathSync(folder), 'vantrel.db')} was removed or replaced after it was opened; the change was not saved`,
      }],
      isError: true,
    }, what);
    assert.deepEqual(readdirSync(folder).sort(), files, `${what}: no file appears in its place`);
  }
});
