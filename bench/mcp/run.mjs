// Benchmark (not a test): vantrel-mcp against the baseline Node server, side by side.
//   (a) time from process start to the initialize answer (median of runs);
//   (b) sequential tool-call round trips per second: list_tasks on a day of 1,000 tasks, and
//       create_task (each with its outbox entry).
// Usage: node run.mjs   (VANTREL_MCP_BIN and VANTREL_MIGRATE override the built programs)
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import Database from 'better-sqlite3';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const vantrelMcp = process.env.VANTREL_MCP_BIN ?? path.join(root, 'build/bench/vantrel-mcp/vantrel-mcp');
const migrate = process.env.VANTREL_MIGRATE ?? path.join(root, 'build/test/host/vantrel-test-migrate');
const env = { PATH: process.env.PATH, TZ: 'UTC' };

const servers = [
  { name: 'vantrel-mcp', command: vantrelMcp, args: [] },
  { name: 'baseline (Node SDK + better-sqlite3)', command: process.execPath, args: [path.join(here, 'baseline-server.mjs')] },
];

const initialize = JSON.stringify({
  jsonrpc: '2.0', id: 0, method: 'initialize',
  params: { protocolVersion: '2025-11-25', capabilities: {}, clientInfo: { name: 'bench', version: '1' } },
});

// A server process with a line reader on its output.
function start(server, db) {
  const child = spawn(server.command, [...server.args, '--db-path', db], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let pending = '';
  let waiting = null;
  const lines = [];
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    // Answers can be hundreds of kilobytes: look for line ends in the new chunk only.
    let start = 0;
    let end;
    while ((end = chunk.indexOf('\n', start)) >= 0) {
      lines.push(pending + chunk.slice(start, end));
      pending = '';
      start = end + 1;
    }
    pending += chunk.slice(start);
    if (waiting && lines.length) { const w = waiting; waiting = null; w(lines.shift()); }
  });
  const next = () => new Promise((resolve) => (lines.length ? resolve(lines.shift()) : (waiting = resolve)));
  const send = (line) => child.stdin.write(line + '\n');
  const stop = () => new Promise((resolve) => { child.on('close', resolve); child.stdin.end(); });
  return { next, send, stop };
}

async function startupMs(server, db, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const began = performance.now();
    const s = start(server, db);
    s.send(initialize);
    await s.next();
    times.push(performance.now() - began);
    await s.stop();
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

async function callsPerSecond(server, db, name, argsOf, count) {
  const s = start(server, db);
  s.send(initialize);
  await s.next();
  s.send('{"jsonrpc":"2.0","method":"notifications/initialized"}');
  const began = performance.now();
  for (let i = 1; i <= count; i++) {
    s.send(JSON.stringify({ jsonrpc: '2.0', id: i, method: 'tools/call', params: { name, arguments: argsOf(i) } }));
    const answer = JSON.parse(await s.next());
    if (answer.error || answer.result.isError) throw new Error(`${server.name} ${name}: ${JSON.stringify(answer).slice(0, 300)}`);
  }
  const seconds = (performance.now() - began) / 1000;
  await s.stop();
  return count / seconds;
}

function seededDb(dir) {
  const file = path.join(dir, 'seed.db');
  execFileSync(migrate, [file]);
  const db = new Database(file);
  const insert = db.prepare("INSERT INTO tasks (id, title, description, tags, date, position, completed) VALUES (?, ?, ?, '[\"a\",\"b\"]', '2025-06-15T00:00:00.000Z', ?, ?)");
  db.transaction(() => {
    for (let i = 0; i < 1000; i++) insert.run(`task-${i}`, `Task number ${i}`, `Notes for task ${i}`, i % 50, i % 2);
  })();
  db.close();
  return file;
}

const dir = mkdtempSync(path.join(tmpdir(), 'vantrel-mcp-bench-'));
try {
  const seed = seededDb(dir);
  const results = [];
  for (const server of servers) {
    const db = path.join(dir, `${server.name.split(' ')[0]}.db`);
    copyFileSync(seed, db);
    const startup = await startupMs(server, db, 21);
    const list = await callsPerSecond(server, db, 'list_tasks', () => ({ date: '2025-06-15' }), 300);
    const create = await callsPerSecond(server, db, 'create_task', (i) => ({ title: `New ${i}`, date: '2025-07-01' }), 2000);
    results.push({ server: server.name, startup, list, create });
  }
  const [ours, base] = results;
  const row = (label, a, b, unit, better) => console.log(
    `${label.padEnd(34)} ${a.toFixed(1).padStart(10)} ${b.toFixed(1).padStart(10)}  ${unit.padEnd(8)} ${(better === 'lower' ? b / a : a / b).toFixed(1)}x`);
  console.log(`${''.padEnd(34)} ${'vantrel-mcp'.padStart(10)} ${'baseline'.padStart(10)}  ${'unit'.padEnd(8)} ratio`);
  row('start to initialize answer', ours.startup, base.startup, 'ms', 'lower');
  row('list_tasks, day of 1,000 tasks', ours.list, base.list, 'calls/s', 'higher');
  row('create_task (with outbox entry)', ours.create, base.create, 'calls/s', 'higher');
} finally {
  rmSync(dir, { recursive: true, force: true });
}
