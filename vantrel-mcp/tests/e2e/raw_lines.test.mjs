// Exact bytes on the wire: lines fed to the real program, lines read back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runServer, migratedDb, initializeLine, callLine } from './helpers.mjs';

const instructions =
  "Vantrel is a productivity app for managing clients, projects, tasks, goals, and daily reviews. Use these tools to read and modify the user's local Vantrel data.\\n\\n" +
  'CRITICAL DATE RULES (violations will cause errors):\\n' +
  "1. All date fields MUST be exactly YYYY-MM-DD \u2014 a plain 10-character string like '2025-06-15'.\\n" +
  "2. NEVER include 'T', time components, timezone, or 'Z'. Wrong: '2025-06-15T00:00:00Z'. Right: '2025-06-15'.\\n" +
  "3. When creating a task, ALWAYS provide a date. If the user does not specify one, use today's date.\\n" +
  "4. When listing tasks for today, you MUST pass today's date in the 'date' filter.";

const initializeAnswer = (version, id = 0) =>
  `{"jsonrpc":"2.0","id":${id},"result":{"protocolVersion":"${version}","capabilities":{"tools":{}},` +
  `"serverInfo":{"name":"vantrel","version":"0.1.0"},"instructions":"${instructions}"}}`;

const textResult = (id, text, isError) =>
  JSON.stringify({ jsonrpc: '2.0', id, result: { content: [{ type: 'text', text }], isError } });
const errorAnswer = (id, code, message) => JSON.stringify({ jsonrpc: '2.0', id, error: { code, message } });
const dateText = (field, value) =>
  `Invalid '${field}': got '${value}'. Dates MUST be in YYYY-MM-DD format (e.g. '2025-06-15'). Do not include time or timezone.`;

// Feeds the initialize line and the given lines, returns the answer lines after the handshake's.
function session(t, lines, { version = '2025-11-25', ending = '\n' } = {}) {
  const db = migratedDb(t);
  const input = [initializeLine(version), ...lines].join('\n') + ending;
  const result = runServer(['--db-path', db], input);
  assert.equal(result.stderr, '');
  assert.equal(result.status, 0);
  assert.ok(result.stdout.endsWith('\n'));
  const out = result.stdout.slice(0, -1).split('\n');
  return { handshake: out[0], answers: out.slice(1), db };
}

test('the initialize answer for a lower and a higher requested version', (t) => {
  assert.equal(session(t, [], { version: '2024-11-05' }).handshake, initializeAnswer('2024-11-05'));
  assert.equal(session(t, [], { version: '2099-01-01' }).handshake, initializeAnswer('2025-11-25'));
  const instructionsText = JSON.parse(initializeAnswer('x')).result.instructions;
  assert.equal(Buffer.byteLength(instructionsText), 601);
});

test('the whole tools/list answer', (t) => {
  const golden = readFileSync(new URL('./golden/tools_list_answer.json', import.meta.url), 'utf8');
  const { answers } = session(t, ['{"jsonrpc":"2.0","id":1,"method":"tools/list"}']);
  assert.equal(answers[0], golden);
  const tools = JSON.parse(golden).result.tools;
  assert.equal(tools.length, 25);
  const schema = (name) => tools.find((tool) => tool.name === name).inputSchema;
  assert.equal(Buffer.byteLength(schema('list_tasks').properties.date.description), 226);
  assert.equal(Buffer.byteLength(schema('create_task').properties.date.description), 202);
  assert.equal(Buffer.byteLength(schema('update_task').properties.date.description), 202);
  assert.equal(Buffer.byteLength(schema('create_goal').properties.deadline.description), 81);
  assert.equal(Buffer.byteLength(schema('update_goal').properties.deadline.description), 85);
});

test('decoding errors, the date rule and the dispatch refusals', (t) => {
  const cases = [
    [callLine(1, 'get_task', {}), errorAnswer(1, -32602, 'failed to deserialize parameters: missing field `id`')],
    [callLine(2, 'get_task', { id: 42 }), errorAnswer(2, -32602, 'failed to deserialize parameters: invalid type: integer `42`, expected a string')],
    [callLine(3, 'list_tasks', { date: 7, completed: 1 }), errorAnswer(3, -32602, 'failed to deserialize parameters: invalid type: integer `1`, expected a boolean')],
    [callLine(4, 'create_day_review', { note: 3 }), errorAnswer(4, -32602, 'failed to deserialize parameters: invalid type: integer `3`, expected a string')],
    [callLine(5, 'create_day_review', {}), errorAnswer(5, -32602, 'failed to deserialize parameters: missing field `date`')],
    [callLine(6, 'get_day_review', { date: '2025-06-15T00:00:00Z' }), textResult(6, dateText('date', '2025-06-15T00:00:00Z'), true)],
    [callLine(7, 'list_day_reviews', { from: 'x', to: 'y' }), textResult(7, dateText('from', 'x'), true)],
    [callLine(8, 'create_goal', { title: 'g', deadline: '2025-02-29' }), textResult(8, dateText('deadline', '2025-02-29'), true)],
    [callLine(9, 'create_project', { name: 'p', tag: '\u00a0', tag_color: '', due_date: 'bad' }),
     textResult(9, 'Error: \'tag\' is required when creating a project (e.g. "Design", "Development", "Content").', true)],
    [callLine(10, 'create_project', { name: 'p', tag: 'Design', tag_color: '\t' }),
     textResult(10, 'Error: \'tag_color\' is required when creating a project (e.g. "#3b82f6").', true)],
    [JSON.stringify({ jsonrpc: '2.0', id: 11, method: 'tools/call', params: { name: 'get_task', arguments: { id: 'x' }, task: {} } }),
     errorAnswer(11, -32602, 'Tool does not support task-based invocation')],
    [JSON.stringify({ jsonrpc: '2.0', id: 12, method: 'tools/call', params: { name: 'nope', task: { ttl: 5 } } }),
     errorAnswer(12, -32603, 'Task processing not implemented')],
    [callLine(13, 'Get_task', { id: 'x' }), errorAnswer(13, -32602, 'tool not found')],
    [JSON.stringify({ jsonrpc: '2.0', id: 14, method: 'tools/call', params: { arguments: {} } }), errorAnswer(14, -32601, 'tools/call')],
    ['{"jsonrpc":"2.0","id":"15","method":"resources/read","params":{"uri":"a"}}', '{"jsonrpc":"2.0","id":"15","error":{"code":-32601,"message":"resources/read"}}'],
    ['{"jsonrpc":"2.0","id":16,"method":"no/such"}', errorAnswer(16, -32601, 'no/such')],
    [callLine(17, 'get_task', { id: 'missing' }), textResult(17, 'Task not found', false)],
  ];
  for (const [request, expected] of cases) {
    const { answers } = session(t, [request]);
    assert.deepEqual(answers, [expected], request);
  }
});

test('skipped lines, lines that end serving, CRLF and a last line without a line feed', (t) => {
  const ping = (id) => `{"jsonrpc":"2.0","id":${id},"method":"ping"}`;
  const pong = (id) => `{"jsonrpc":"2.0","id":${id},"result":{}}`;
  // Skipped lines change nothing; CRLF is accepted; the last line needs no line feed.
  const skipped = session(t, [ping(1) + '\r', '{"method":"notifications/whatever"}', '{"jsonrpc":"2.0","method":"notifications/initialized"}', ping(2)], { ending: '' });
  // Answers go out as requests finish, in no promised order.
  assert.deepEqual(skipped.answers.sort(), [pong(1), pong(2)]);
  // An empty line ends the reading: the request after it is never read.
  assert.deepEqual(session(t, [ping(1), '', ping(2)]).answers, [pong(1)]);
  // A request method sent without an id ends it too.
  assert.deepEqual(session(t, [ping(1), '{"method":"tools/list"}', ping(2)]).answers, [pong(1)]);
});
