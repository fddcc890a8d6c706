// Serving while another program holds the database's write lock, and the end of input with
// calls still in flight.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LiveServer, migratedDb, holdWriteLock, initializeLine, callLine, query } from './helpers.mjs';

test('ping and tools/list are answered while a call waits for the write lock; its answer is written after the input ends', async (t) => {
  const db = migratedDb(t);
  const server = new LiveServer(['--db-path', db]);
  server.send(initializeLine());
  await server.answer(0);

  const release = await holdWriteLock(db);
  server.send(callLine(1, 'create_task', { title: 'Waits', date: '2025-06-15' }));
  server.send('{"jsonrpc":"2.0","id":2,"method":"ping"}');
  server.send('{"jsonrpc":"2.0","id":3,"method":"tools/list"}');
  assert.deepEqual(await server.answer(2), { jsonrpc: '2.0', id: 2, result: {} });
  assert.equal((await server.answer(3)).result.tools.length, 25);
  // The create is still waiting for the lock: nothing has been answered for it.
  assert.equal(server.lines.some((l) => JSON.parse(l).id === 1), false);

  server.end();
  await release();
  const created = await server.answer(1);
  assert.equal(created.result.isError, false, created.result.content[0].text);
  assert.equal(await server.exited, 0);
  assert.equal(server.stderr, '');
  assert.deepEqual(query(db, 'SELECT title FROM tasks'), [{ title: 'Waits' }]);
});

test('back-to-back calls are all answered, each line whole', async (t) => {
  const db = migratedDb(t);
  const server = new LiveServer(['--db-path', db]);
  server.send(initializeLine());
  for (let id = 1; id <= 100; id++) {
    server.send(callLine(id, 'create_goal', { title: `Goal ${id} ${'x'.repeat(2000)}` }));
  }
  server.end();
  assert.equal(await server.exited, 0);
  assert.equal(server.lines.length, 101);
  const answered = server.lines.slice(1).map((line) => JSON.parse(line));
  assert.deepEqual(answered.map((a) => a.id).sort((a, b) => a - b), Array.from({ length: 100 }, (_, i) => i + 1));
  assert.ok(answered.every((a) => a.result.isError === false));
  assert.deepEqual(query(db, "SELECT count(*) AS n FROM sync_outbox WHERE op = 'create'"), [{ n: 100 }]);
});
