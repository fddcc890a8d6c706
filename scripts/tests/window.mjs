// Programs with windows on the X display of xvfb-run: starting them in a process group
// of their own, waiting for their window, looking at its pixels and ending them.
import { spawn, execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const run = promisify(execFile);

// The environment of a user whose home is HOME (the data folder beneath it). HTTPS
// requests, the update check's, go through PROXY: by default a closed local port, so
// no start reaches outside the machine.
export function userEnv(home, proxy = 'http://127.0.0.1:9') {
  const env = { ...process.env, HOME: home, https_proxy: proxy, HTTPS_PROXY: proxy, no_proxy: '', NO_PROXY: '' };
  delete env.XDG_DATA_HOME;
  return env;
}

// Starts COMMAND; `output` collects stdout and stderr together, `exited` settles with
// the exit code (or the signal's name).
export function start(command, args, { env, cwd } = {}) {
  const child = spawn(command, args, { env, cwd, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const program = { child, output: '', startedAt: performance.now() };
  child.stdout.on('data', (chunk) => (program.output += chunk));
  child.stderr.on('data', (chunk) => (program.output += chunk));
  program.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  return program;
}

// Ends the program and every process it started (the web view's helpers too).
export async function stop(program) {
  try {
    process.kill(-program.child.pid, 'SIGTERM');
  } catch {
    // Already gone.
  }
  return program.exited;
}

// The id of the visible window titled exactly TITLE, once there is one; fails when the
// program ends first or TIMEOUT milliseconds pass. `at` is when it was first seen.
export async function waitForWindow(program, title, timeout) {
  let ended = false;
  program.exited.then(() => (ended = true));
  const deadline = performance.now() + timeout;
  while (performance.now() < deadline) {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(
      () => ({ stdout: '' }),
    );
    const id = stdout.split('\n')[0];
    if (id) return { id, at: performance.now() };
    if (ended) throw new Error(`the program ended before its window showed:\n${program.output}`);
    await sleep(20);
  }
  throw new Error(`no window "${title}" after ${timeout} ms:\n${program.output}`);
}

// The number of distinct colours in the window's pixels.
export async function colours(id) {
  const { stdout } = await run('import', ['-window', id, '-format', '%k', 'info:']);
  return Number(stdout.trim());
}

// Waits until the window shows more than a plain background (a page has been painted).
export async function waitForPaint(id, timeout) {
  const deadline = performance.now() + timeout;
  let seen = 0;
  while (performance.now() < deadline) {
    seen = await colours(id);
    if (seen > 2) return seen;
    await sleep(100);
  }
  throw new Error(`window ${id} still shows ${seen} colour(s) after ${timeout} ms`);
}
