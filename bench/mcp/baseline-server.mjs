// Baseline for the benchmark: a Node MCP server built with the official TypeScript SDK and
// better-sqlite3, serving list_tasks and create_task with the same SQL as vantrel-mcp
// (WAL, 5 s busy timeout, foreign keys; the insert and its outbox entry in one IMMEDIATE
// transaction; pretty JSON results).
import { randomUUID } from 'node:crypto';
import Database from 'better-sqlite3';
import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StdioServerTransport } from '@modelcontextprotocol/sdk/server/stdio.js';
import { CallToolRequestSchema, ListToolsRequestSchema } from '@modelcontextprotocol/sdk/types.js';

const dbPath = process.argv[process.argv.indexOf('--db-path') + 1];
const db = new Database(dbPath);
db.pragma('journal_mode = WAL');
db.pragma('busy_timeout = 5000');
db.pragma('foreign_keys = ON');
// Stated so the comparison does not depend on how the library's SQLite was built: both
// servers commit with SQLite's default FULL synchronisation.
db.pragma('synchronous = FULL');

const columns = 'id, project_id, title, description, completed, position, created_at, tags, date, goal_id';
const selectById = db.prepare(`SELECT ${columns} FROM tasks WHERE id = ?`);
const selectRow = db.prepare('SELECT * FROM tasks WHERE id = ? LIMIT 1');
const insertTask = db.prepare(
  'INSERT INTO tasks (id, title, description, project_id, goal_id, tags, date, position, completed) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)',
);
const insertOutbox = db.prepare('INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES (?, ?, ?, ?, ?)');

// A day key as the stored text of that day's local midnight in UTC.
function normalizeDate(day) {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return day;
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3])).toISOString();
}

const toTask = (row) => ({ ...row, completed: row.completed !== 0 });
const sortedJson = (row) => JSON.stringify(Object.fromEntries(Object.keys(row).sort().map((k) => [k, row[k]])));

function listTasks(args) {
  const where = [];
  const values = [];
  if (args.project_id != null) { where.push('project_id = ?'); values.push(args.project_id); }
  where.push('date = ?');
  values.push(normalizeDate(args.date ?? new Date().toISOString().slice(0, 10)));
  if (args.completed != null) { where.push('completed = ?'); values.push(args.completed ? 1 : 0); }
  if (args.goal_id != null) { where.push('goal_id = ?'); values.push(args.goal_id); }
  const sql = `SELECT ${columns} FROM tasks WHERE ${where.join(' AND ')} ORDER BY position ASC, created_at DESC`;
  return JSON.stringify(db.prepare(sql).all(...values).map(toTask), null, 2);
}

const createTask = db.transaction((args) => {
  const id = randomUUID();
  insertTask.run(id, args.title, args.description ?? null, args.project_id ?? null, args.goal_id ?? null,
    args.tags ?? '[]', normalizeDate(args.date));
  insertOutbox.run(randomUUID(), 'tasks', id, 'create', sortedJson(selectRow.get(id)));
  return JSON.stringify(toTask(selectById.get(id)), null, 2);
});

const server = new Server({ name: 'baseline', version: '0.1.0' }, { capabilities: { tools: {} } });
server.setRequestHandler(ListToolsRequestSchema, async () => ({
  tools: [
    { name: 'create_task', description: 'Create a task.', inputSchema: { type: 'object', properties: { title: { type: 'string' }, date: { type: 'string' } }, required: ['title', 'date'] } },
    { name: 'list_tasks', description: 'List tasks of a day.', inputSchema: { type: 'object', properties: { date: { type: ['string', 'null'] } } } },
  ],
}));
server.setRequestHandler(CallToolRequestSchema, async (request) => {
  const args = request.params.arguments ?? {};
  try {
    const text = request.params.name === 'list_tasks' ? listTasks(args) : createTask.immediate(args);
    return { content: [{ type: 'text', text }], isError: false };
  } catch (error) {
    return { content: [{ type: 'text', text: `Error: ${error.message}` }], isError: true };
  }
});
await server.connect(new StdioServerTransport());
