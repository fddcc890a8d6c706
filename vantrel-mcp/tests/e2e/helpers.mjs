// Shared helpers: where the built programs are, fresh database files, raw runs of the server,
// and reading the database with the sqlite3 command-line shell.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = process.env.VANTREL_BUILD_DIR ?? path.resolve(here, '../../../build/test');

export const serverBin = path.join(buildDir, 'vantrel-mcp/vantrel-mcp');
export const migrateBin = path.join(buildDir, 'host/vantrel-test-migrate');

// A temporary folder removed when the test ends.
export function tempDir(t) {
  const dir = mkdtempSync(path.join(tmpdir(), 'vantrel-mcp-e2e-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A database file made and migrated the way the desktop program makes it.
export function migratedDb(t) {
  const file = path.join(tempDir(t), 'vantrel.db');
  execFileSync(migrateBin, [file]);
  return file;
}

// Runs the server to completion with the given bytes on standard input.
export function runServer(args, input, env = {}) {
  const result = spawnSync(serverBin, args, {
    input,
    env: { PATH: process.env.PATH, TZ: 'UTC', ...env },
    encoding: 'utf8',
    timeout: 60_000,
  });
  return { stdout: result.stdout, stderr: result.stderr, status: result.status };
}

// Rows of a query as objects.
export function query(file, sql) {
  const out = execFileSync('sqlite3', ['-json', file, sql], { encoding: 'utf8' });
  return out.trim() === '' ? [] : JSON.parse(out);
}

export const initializeLine = (version = '2025-11-25', id = 0) =>
  JSON.stringify({
    jsonrpc: '2.0',
    id,
    method: 'initialize',
    params: { protocolVersion: version, capabilities: {}, clientInfo: { name: 'raw', version: '1' } },
  });

export const callLine = (id, name, args) =>
  JSON.stringify({
    jsonrpc: '2.0',
    id,
    method: 'tools/call',
    params: args === undefined ? { name } : { name, arguments: args },
  });

// A running server fed line by line; answers are read as they arrive, matched by id.
export class LiveServer {
  constructor(args, env = {}) {
    this.child = spawn(serverBin, args, {
      env: { PATH: process.env.PATH, TZ: 'UTC', ...env },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.lines = [];
    this.waiters = [];
    this.stderr = '';
    let pending = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf('\n')) >= 0) {
        this.lines.push(pending.slice(0, end));
        pending = pending.slice(end + 1);
        this.#wake();
      }
    });
    this.child.stderr.setEncoding('utf8');
    this.child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.child.on('close', (code) => resolve(code)));
  }

  send(line) {
    this.child.stdin.write(line + '\n');
  }

  end() {
    this.child.stdin.end();
  }

  // The answer with this id, once written.
  answer(id) {
    return new Promise((resolve) => {
      const check = () => {
        const line = this.lines.find((l) => JSON.parse(l).id === id);
        if (line === undefined) return false;
        resolve(JSON.parse(line));
        return true;
      };
      if (!check()) this.waiters.push(check);
    });
  }

  #wake() {
    this.waiters = this.waiters.filter((check) => !check());
  }
}

// Another program holding the database's write lock until released.
export async function holdWriteLock(file) {
  const shell = spawn('sqlite3', [file], { stdio: ['pipe', 'pipe', 'inherit'] });
  shell.stdout.setEncoding('utf8');
  const ready = new Promise((resolve) => {
    let seen = '';
    shell.stdout.on('data', (chunk) => {
      seen += chunk;
      if (seen.includes('locked')) resolve();
    });
  });
  shell.stdin.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
  await ready;
  const closed = new Promise((resolve) => shell.on('close', resolve));
  return async () => {
    shell.stdin.end('ROLLBACK;\n.quit\n');
    await closed;
  };
}
