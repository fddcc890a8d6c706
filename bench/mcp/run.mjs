// Benchmark (not a test): vantrel-mcp beside the baseline Node server and the floor, in one
// run, three rounds, medians reported.
//   (a) time from process start to the initialize answer (median of starts);
//   (b) sequential tool-call round trips per second for list_tasks on a day of 1,000 tasks
//       and for create_task (each with its outbox entry), driven by a bare JSON-RPC client
//       (lines in, lines out, no parsing of the answers beyond their frame) and by the
//       official SDK client;
//   (c) list_tasks on the same day in a table of 100,000 tasks;
//   (d) the create round trips to a stand-in server that only sleeps as long as a floor
//       create, as a ratio to the floor: what the process round trip alone costs;
//   the floor: the same SQL on the same file with the same pragmas and the same answer
//   bytes, in one process with a minimal hand writer (floor/floor.cpp).
// Usage: node run.mjs [--quick]   (VANTREL_MCP_BIN, VANTREL_MIGRATE and VANTREL_FLOOR_BIN
// override the built programs; ROUNDS the number of rounds). `--quick`: one round of a
// tenth of the calls, on the same two tables.
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import Database from 'better-sqlite3';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// The release build of scripts/build-release.sh and the migration tool of the release
// test build (both built by scripts/bench.sh).
const vantrelMcp = process.env.VANTREL_MCP_BIN ?? path.join(root, 'build/release/vantrel-mcp/vantrel-mcp');
const migrate = process.env.VANTREL_MIGRATE ?? path.join(root, 'build/ui-e2e/host/vantrel-test-migrate');
const floorBin = process.env.VANTREL_FLOOR_BIN ?? path.join(root, 'build/bench/floor');
const quick = process.argv.includes('--quick');
const rounds = quick ? 1 : Number(process.env.ROUNDS ?? 3);
const env = { PATH: process.env.PATH, TZ: 'UTC' };
const day = '2025-06-15';
const storedDay = '2025-06-15T00:00:00.000Z'; // the day's midnight with TZ=UTC
const newDay = '2025-07-01';
const counts = quick ? { starts: 3, list: 15, create: 40, bigList: 4 } : { starts: 11, list: 150, create: 400, bigList: 40 };

const servers = [
  { name: 'vantrel-mcp', command: vantrelMcp, args: [] },
  { name: 'baseline', command: process.execPath, args: [path.join(here, 'baseline-server.mjs')] },
];

const initialize = JSON.stringify({
  jsonrpc: '2.0', id: 0, method: 'initialize',
  params: { protocolVersion: '2025-11-25', capabilities: {}, clientInfo: { name: 'bench', version: '1' } },
});

function buildFloor() {
  const source = path.join(here, 'floor/floor.cpp');
  if (existsSync(floorBin) && statSync(floorBin).mtimeMs > statSync(source).mtimeMs) return;
  mkdirSync(path.dirname(floorBin), { recursive: true });
  execFileSync('g++', ['-std=c++23', '-O2', '-o', floorBin, source, '-lsqlite3'], { stdio: 'inherit' });
}

// A server process with a line reader on its output (the bare client). Lines stay bytes:
// an answer of hundreds of kilobytes is joined once and never decoded as a whole.
function start(server, db) {
  const child = spawn(server.command, [...server.args, '--db-path', db], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let parts = [];
  let waiting = null;
  const lines = [];
  child.stdout.on('data', (chunk) => {
    let from = 0;
    let end;
    while ((end = chunk.indexOf(10, from)) >= 0) {
      parts.push(chunk.subarray(from, end));
      lines.push(parts.length === 1 ? parts[0] : Buffer.concat(parts));
      parts = [];
      from = end + 1;
    }
    if (from < chunk.length) parts.push(chunk.subarray(from));
    if (waiting && lines.length) { const w = waiting; waiting = null; w(lines.shift()); }
  });
  const nextBytes = () => new Promise((resolve) => (lines.length ? resolve(lines.shift()) : (waiting = resolve)));
  const next = async () => (await nextBytes()).toString();
  const send = (line) => child.stdin.write(line + '\n');
  const stop = () => new Promise((resolve) => { child.on('close', resolve); child.stdin.end(); });
  return { next, nextBytes, send, stop };
}

async function startupMs(server, db) {
  const times = [];
  for (let i = 0; i < counts.starts; i++) {
    const began = performance.now();
    const s = start(server, db);
    s.send(initialize);
    await s.next();
    times.push(performance.now() - began);
    await s.stop();
  }
  return median(times);
}

// The bare client checks each answer's frame only: its id and a result that is no error
// (the two servers write the members in different orders).
async function bareRate(server, db, name, argsOf, count) {
  const s = start(server, db);
  s.send(initialize);
  await s.next();
  s.send('{"jsonrpc":"2.0","method":"notifications/initialized"}');
  const began = performance.now();
  for (let i = 1; i <= count; i++) {
    s.send(JSON.stringify({ jsonrpc: '2.0', id: i, method: 'tools/call', params: { name, arguments: argsOf(i) } }));
    const answer = await s.nextBytes();
    const head = answer.subarray(0, 40).toString();
    const tail = answer.subarray(-80).toString();
    const idMatches = head.startsWith(`{"jsonrpc":"2.0","id":${i},"result":`) || (head.startsWith('{"result":') && tail.endsWith(`"id":${i}}`));
    if (!idMatches || !tail.includes('"isError":false}')) {
      throw new Error(`${server.name} ${name}: ${answer.subarray(0, 300).toString()}`);
    }
  }
  const seconds = (performance.now() - began) / 1000;
  await s.stop();
  return count / seconds;
}

async function sdkRate(server, db, name, argsOf, count) {
  const transport = new StdioClientTransport({ command: server.command, args: [...server.args, '--db-path', db], env, stderr: 'inherit' });
  const client = new Client({ name: 'bench', version: '1' });
  await client.connect(transport);
  const began = performance.now();
  for (let i = 1; i <= count; i++) {
    const result = await client.callTool({ name, arguments: argsOf(i) });
    if (result.isError) throw new Error(`${server.name} ${name}: ${result.content[0].text.slice(0, 300)}`);
  }
  const seconds = (performance.now() - began) / 1000;
  await client.close();
  return count / seconds;
}

function floorRate(db, mode, stored, count) {
  return Number(execFileSync(floorBin, [db, mode, stored, String(count)], { env, stdio: ['ignore', 'pipe', 'ignore'] }).toString());
}

// A migrated file with a day of 1,000 tasks and `others` tasks on other days.
function seededDb(file, others) {
  execFileSync(migrate, [file]);
  const db = new Database(file);
  const insert = db.prepare("INSERT INTO tasks (id, title, description, tags, date, position, completed) VALUES (?, ?, ?, '[\"a\",\"b\"]', ?, ?, ?)");
  db.transaction(() => {
    for (let i = 0; i < 1000; i++) insert.run(`task-${i}`, `Task number ${i}`, `Notes for task ${i}`, storedDay, i % 50, i % 2);
    for (let i = 0; i < others; i++) {
      const other = new Date(Date.UTC(2020, 0, 1) + (i % 1500) * 86400000).toISOString();
      insert.run(`other-${i}`, `Other task ${i}`, `Notes ${i}`, other === storedDay ? '2019-01-01T00:00:00.000Z' : other, i % 50, i % 2);
    }
  })();
  db.close();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const dir = mkdtempSync(path.join(tmpdir(), 'vantrel-mcp-bench-'));
try {
  buildFloor();
  const small = path.join(dir, 'small.db');
  const big = path.join(dir, 'big.db');
  seededDb(small, 0);
  seededDb(big, 99000);
  const copy = (from, name) => { const file = path.join(dir, name); copyFileSync(from, file); return file; };

  // The floor writes the same answer bytes as the server.
  const line = execFileSync(floorBin, [small, 'line', storedDay], { env }).toString();
  const s = start(servers[0], small);
  s.send(initialize);
  await s.next();
  s.send(JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'tools/call', params: { name: 'list_tasks', arguments: { date: day } } }));
  const served = await s.next();
  await s.stop();
  if (served + '\n' !== line) throw new Error('the floor does not write the answer line of vantrel-mcp');

  const listArgs = () => ({ date: day });
  const createArgs = (i) => ({ title: `New ${i}`, date: newDay });
  const figures = {}; // figure -> column -> values of the rounds
  const record = (figure, column, value) => ((figures[figure] ??= {})[column] ??= []).push(value);
  const pausedRatios = [];
  for (let round = 1; round <= rounds; round++) {
    for (const server of servers) {
      const db = copy(small, `${server.name}-${round}.db`);
      const bigDb = copy(big, `${server.name}-${round}-big.db`);
      record('start', server.name, await startupMs(server, db));
      record('list', server.name, await bareRate(server, db, 'list_tasks', listArgs, counts.list));
      record('create', server.name, await bareRate(server, db, 'create_task', createArgs, counts.create));
      record('list (SDK client)', server.name, await sdkRate(server, db, 'list_tasks', listArgs, counts.list));
      record('create (SDK client)', server.name, await sdkRate(server, db, 'create_task', createArgs, counts.create));
      record('list, 100,000 tasks', server.name, await bareRate(server, bigDb, 'list_tasks', listArgs, counts.bigList));
    }
    const db = copy(small, `floor-${round}.db`);
    record('list', 'floor', floorRate(db, 'list', storedDay, counts.list));
    record('create', 'floor', floorRate(db, 'create', '2025-07-01T00:00:00.000Z', counts.create));
    record('list, 100,000 tasks', 'floor', floorRate(big, 'list', storedDay, counts.bigList));
    // The same round trips to a stand-in that only sleeps as long as the floor's create.
    const floorCreate = figures.create.floor.at(-1);
    const paused = { name: 'paused stand-in', command: floorBin, args: ['pause', String(Math.round(1e6 / floorCreate))] };
    pausedRatios.push((await bareRate(paused, db, 'create_task', createArgs, counts.create)) / floorCreate);
    process.stderr.write(`round ${round} of ${rounds} done\n`);
  }

  const m = (figure, column) => (figures[figure]?.[column] ? median(figures[figure][column]) : undefined);
  const num = (value) => (value === undefined ? '-' : value.toFixed(1)).padStart(10);
  const ratio = (value) => (value === undefined ? '-' : `${value.toFixed(2)}x`).padStart(11);
  console.log(`medians of ${rounds} rounds; rates in calls/s, start in ms; ratios of vantrel-mcp`);
  console.log(`${''.padEnd(32)}${'vantrel-mcp'.padStart(12)}${'baseline'.padStart(10)}${'floor'.padStart(10)}${'/baseline'.padStart(11)}${'/floor'.padStart(11)}`);
  for (const figure of Object.keys(figures)) {
    const ours = m(figure, 'vantrel-mcp');
    const base = m(figure, 'baseline');
    const floor = m(figure, 'floor');
    const lowerIsBetter = figure === 'start';
    const toBase = base === undefined ? undefined : lowerIsBetter ? base / ours : ours / base;
    const toFloor = floor === undefined ? undefined : ours / floor;
    console.log(`${figure.padEnd(32)}${num(ours).padStart(12)}${num(base)}${num(floor)}${ratio(toBase)}${ratio(toFloor)}`);
  }
  const growth = (column) => m('list', column) / m('list, 100,000 tasks', column);
  console.log(`list_tasks slows by ${growth('vantrel-mcp').toFixed(1)}x from a table of 1,000 to 100,000 tasks ` +
    `(floor ${growth('floor').toFixed(1)}x, baseline ${growth('baseline').toFixed(1)}x)`);
  console.log(`a stand-in server that only sleeps as long as the floor's create_task reaches ` +
    `${median(pausedRatios).toFixed(2)}x of the floor (the cost of the process round trip)`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
