// Starts `vantrel` through WebKitWebDriver in a fresh data folder and reads the
// program's own database file back with sqlite3.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder, By, Key, until } from 'selenium-webdriver';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
/** The program built with automation allowed, and the same program built without. */
export const drivenProgram = process.env.VANTREL_DRIVEN_PROGRAM ?? join(repoRoot, 'build/window-journeys/host/vantrel');
export const plainProgram = process.env.VANTREL_PLAIN_PROGRAM ?? join(repoRoot, 'build/ui-e2e/host/vantrel');
export const screenshotFile = join(repoRoot, 'build/window-journeys/window.png');
export const syncScreenshotFile = join(repoRoot, 'build/window-journeys/sync-panel.png');

/**
 * The backend stand-in of this run, which the driven program's interface was built to
 * call (the suite's script starts it and names it in these two variables).
 */
export function runStandin() {
  const { VANTREL_STANDIN_URL: url, VANTREL_STANDIN_KEY: publishableKey } = process.env;
  if (!url || !publishableKey) throw new Error('VANTREL_STANDIN_URL and VANTREL_STANDIN_KEY name no stand-in: run scripts/test.d/65-window-journeys.sh');
  return { url, publishableKey };
}

const DEADLINE_MS = 60_000;

export async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

/**
 * Starts WebKitWebDriver with `env` (the program it starts inherits it); resolves once it
 * answers. With `target` ("127.0.0.1:PORT") its sessions drive a program that is already
 * running with its inspector server there, instead of starting one.
 */
export async function startDriver(env, { target } = {}) {
  const port = await freePort();
  const args = [`--port=${port}`, '--host=127.0.0.1', ...(target ? [`--target=${target}`] : [])];
  const child = spawn('WebKitWebDriver', args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  // The program the driver starts inherits the driver's error output: the stream closes
  // once both have ended, and so says when nothing the driver started is left running.
  const ended = new Promise((done) => child.on('close', done));
  let log = '';
  child.stderr.on('data', (chunk) => (log = (log + chunk).slice(-8192)));
  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${log}`);
    try {
      const status = await (await fetch(`${url}/status`)).json();
      if (status.value?.ready) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not answer: ${log}`);
    await new Promise((done) => setTimeout(done, 50));
  }
  return {
    url,
    log: () => log,
    /** Ends the programs the driver started (by their process ids). */
    endPrograms() {
      let ids = '';
      try {
        ids = execFileSync('pgrep', ['-P', String(child.pid)]).toString();
      } catch {
        return; // none
      }
      for (const id of ids.split('\n').filter(Boolean)) {
        try {
          process.kill(Number(id), 'SIGTERM');
        } catch (error) {
          // Ended between the listing and the signal (the session's end stops it too).
          if (error.code !== 'ESRCH') throw error;
        }
      }
    },
    /** Ends the driver and waits until the programs it started have ended too. */
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await ended;
    },
  };
}

/** A fresh home and data folder, and the environment that points the program at them. */
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-journey-'));
  const dataHome = join(home, '.local/share');
  return { home, dataHome, env: { ...process.env, HOME: home, XDG_DATA_HOME: dataHome, NO_AT_BRIDGE: '1' } };
}

/** Capabilities that make the driver start `program` with no arguments. */
export const capabilities = (program) => ({
  browserName: 'vantrel',
  'webkitgtk:browserOptions': { binary: program, args: [] },
});

/**
 * The program in a fresh data folder, started by the driver: `driver` is the session
 * on its one window, `db` reads its database file. `close()` ends both and removes the folder.
 */
export async function openWindow(program = drivenProgram) {
  const { home, dataHome, env } = freshHome();
  const server = await startDriver(env);
  let driver;
  try {
    driver = await new Builder().usingServer(server.url).withCapabilities(capabilities(program)).build();
  } catch (error) {
    await server.stop();
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const window = {
    driver,
    server,
    db: database(join(dataHome, 'com.user.vantrel/vantrel.db')),
    async close() {
      try {
        await driver.quit();
      } catch (error) {
        // The session cannot close the window's one web view (the program owns it) and
        // says so.
        if (error.name !== 'NoSuchWindowError') throw error;
      } finally {
        // The driver ends the program when the session ends, but not when its link to
        // the program closed first; ending the driver alone would then leave the program
        // running (and this test process waiting on it).
        server.endPrograms();
        await server.stop();
        rmSync(home, { recursive: true, force: true });
      }
    },
  };
  // The shell is up once its top bar's links are there.
  await driver.wait(until.elementLocated(By.css('nav a[href]')), DEADLINE_MS);
  return window;
}

/** Reads the program's database file with the sqlite3 command-line tool (JSON rows). */
export function database(file) {
  const select = (query) => {
    const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 5000', file, query]).toString().trim();
    return out === '' ? [] : JSON.parse(out);
  };
  return {
    file,
    select,
    /** Polls `query` until its first row's `v` is `expected` (the write follows the screen). */
    async waitFor(query, expected, timeout = 20_000) {
      const deadline = Date.now() + timeout;
      let last;
      for (;;) {
        last = select(query)[0]?.v;
        if (last === expected) return;
        if (Date.now() > deadline) throw new Error(`${query}: ${JSON.stringify(last)}, expected ${JSON.stringify(expected)}`);
        await new Promise((done) => setTimeout(done, 50));
      }
    },
  };
}

export { By, Key, until };
