// How the process ends: exact standard output, standard error and exit code.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { runServer, serverBin, tempDir, migratedDb, initializeLine } from './helpers.mjs';

const help =
  'MCP server for Vantrel - exposes local task/project data to AI agents\n\n' +
  'Usage: vantrel-mcp [OPTIONS]\n\n' +
  'Options:\n' +
  '      --db-path <DB_PATH>  Explicit path to the SQLite database file. If not provided, uses the default Vantrel app data location\n' +
  '  -h, --help               Print help\n';

test('help, refused arguments and start-up failures', (t) => {
  const home = tempDir(t);
  const notADatabase = path.join(tempDir(t), 'notes.db');
  writeFileSync(notADatabase, 'this is not a database file, just some text that is long enough');
  const defaultPath = path.join(home, '.local/share/com.user.vantrel/vantrel.db');
  const cases = [
    { name: 'help', args: ['--help'], stdout: help, stderr: '', status: 0 },
    { name: 'help wins over a path', args: ['--db-path', '/nonexistent/x.db', '-h'], stdout: help, stderr: '', status: 0 },
    {
      name: 'unknown option',
      args: ['--version'],
      stdout: '',
      stderr: "error: unexpected argument '--version' found\n\nUsage: vantrel-mcp [OPTIONS]\n\nFor more information, try '--help'.\n",
      status: 2,
    },
    {
      name: 'bare path',
      args: ['some.db'],
      stdout: '',
      stderr: "error: unexpected argument 'some.db' found\n\nUsage: vantrel-mcp [OPTIONS]\n\nFor more information, try '--help'.\n",
      status: 2,
    },
    {
      name: 'missing value',
      args: ['--db-path'],
      stdout: '',
      stderr: "error: a value is required for '--db-path <DB_PATH>' but none was supplied\n\nUsage: vantrel-mcp [OPTIONS]\n\nFor more information, try '--help'.\n",
      status: 2,
    },
    {
      name: 'missing default database',
      args: [],
      stdout: '',
      stderr: `Error: Database not found at ${defaultPath}. Is Vantrel installed and has been opened at least once?\n`,
      status: 1,
    },
    {
      name: 'not a database',
      args: ['--db-path', notADatabase],
      stdout: '',
      stderr: 'Error: file is not a database\n\nCaused by:\n    Error code 26: file is not a database\n',
      status: 1,
    },
    {
      name: 'input closed before initialize',
      args: ['--db-path', migratedDb(t)],
      stdout: '',
      stderr: 'Error: connection closed: initialize request\n',
      status: 1,
    },
  ];
  for (const c of cases) {
    const result = runServer(c.args, '', { HOME: home });
    assert.deepEqual(result, { stdout: c.stdout, stderr: c.stderr, status: c.status }, c.name);
  }
  // Looking for the default database creates nothing.
  assert.deepEqual(readdirSync(home), []);
});

test('a first message other than initialize ends the process with code 1', (t) => {
  const result = runServer(['--db-path', migratedDb(t)], '{"jsonrpc":"2.0","id":1,"method":"tools/list"}\n');
  assert.equal(result.stdout, '');
  assert.equal(result.status, 1);
  assert.match(result.stderr, /^Error: expect initialized request, but received: .*tools\/list.*\n$/);
});

test('a database path that does not exist yet is created and served', (t) => {
  const file = path.join(tempDir(t), 'fresh.db');
  const result = runServer(['--db-path', file], initializeLine() + '\n');
  assert.equal(result.status, 0);
  assert.equal(result.stderr, '');
  assert.equal(result.stdout.split('\n').length, 2);
  assert.ok(existsSync(file));
});

test('a peer that closes its end of standard output does not kill the server', async (t) => {
  const child = spawn(serverBin, ['--db-path', migratedDb(t)], { env: { PATH: process.env.PATH }, stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on('close', (code, signal) => resolve({ code, signal })));
  child.stdin.write(initializeLine() + '\n');
  await once(child.stdout, 'data');
  child.stdout.destroy();
  for (let id = 1; id <= 50; id++) child.stdin.write(`{"jsonrpc":"2.0","id":${id},"method":"tools/list"}\n`);
  child.stdin.end();
  assert.deepEqual(await exited, { code: 0, signal: null });
  assert.equal(stderr, '');
});
