// Closing the real window as a window manager does, at once after the user's last step:
// - after six quick ticks on the Today page, every tick the page showed is in the
//   program's file with its outbox entry once the program has ended;
// - after "Mark Day as Completed" with three tasks carried to tomorrow in the review,
//   the day is finished whole: all three moved, the review stored (the day locked),
//   and the outbox entries of the moves and then of the review;
// and the program ends with code 0. In every second round another program holds the
// file's write lock for 1.5 s from just before the last step (and at least until the
// close), as the tool server can, so the writes are still waiting when the window
// closes. A write that another program keeps locked past the wait is named on the
// program's error output.
//
// The test starts the program itself, to see its exit code and its error output, and
// attaches the WebDriver session to it (WebKitWebDriver --target).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { Builder, By, until } from 'selenium-webdriver';
import { byText, click, find, WAIT_MS } from './support/page.mjs';
import { dropSettled, keyboardMove, TO_TOMORROW } from './support/board.mjs';
import { database, drivenProgram, freePort, freshHome, startDriver } from './support/window.mjs';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const closeWindow = process.env.VANTREL_CLOSE_WINDOW ?? join(repoRoot, 'build/ui-e2e/host/app/vantrel-test-close-window');

const ROUNDS = 10;
const TASKS = 6;
const FINISH_ROUNDS = 6;
const CARRIED = 3;
const LOCK_MS = 1500;
// The program waits at most the database's busy time-out and a margin for the page's
// writes; this only keeps a program that never ends from holding the test forever.
const END_MS = 30_000;

/** The driven program on `home`'s data folder, started here, with a session attached to it. */
async function startProgram({ env }) {
  const inspector = `127.0.0.1:${await freePort()}`;
  const child = spawn(drivenProgram, [], { env: { ...env, WEBKIT_INSPECTOR_SERVER: inspector }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr = (stderr + chunk).slice(-8192)));
  const exited = new Promise((done) => child.on('exit', (code, signal) => done({ code, signal })));
  const server = await startDriver(env, { target: inspector });
  const end = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await exited;
    await server.stop();
  };
  try {
    // The program's inspector listens once its window is up: ask until a session starts.
    const deadline = Date.now() + WAIT_MS * 3;
    let driver;
    while (!driver) {
      try {
        driver = await new Builder().usingServer(server.url).withCapabilities({ browserName: 'vantrel', 'webkitgtk:browserOptions': {} }).build();
      } catch (failure) {
        if (Date.now() > deadline || child.exitCode !== null) throw new Error(`no session: ${failure.message}; ${stderr}`);
        await new Promise((done) => setTimeout(done, 50));
      }
    }
    await driver.wait(until.elementLocated(By.css('nav a[href]')), WAIT_MS);
    return { driver, exited, end, stderr: () => stderr };
  } catch (failure) {
    await end();
    throw failure;
  }
}

/** Another program's write transaction on `file`, until `release()`. Resolves once it holds the lock. */
async function holdWriteLock(file) {
  const holder = spawn('sqlite3', [file], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = once(holder, 'exit');
  holder.stdin.write(".timeout 5000\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
  let out = '';
  for await (const chunk of holder.stdout) {
    out += chunk;
    if (out.includes('held')) break;
  }
  return {
    release() {
      holder.stdin.end('COMMIT;\n');
      return ended;
    },
  };
}

const shownTicks = (driver) =>
  driver.executeScript(() =>
    [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id]')]
      .filter((row) => row.querySelector('[role="checkbox"]')?.getAttribute('aria-checked') === 'true')
      .map((row) => row.getAttribute('data-task-id')),
  );

/** Closes the window as a window manager does. */
const closeTheWindow = () => execFileSync(closeWindow, ['Vantrel']);

/** Waits (a bounded while) for the program to end. */
const ending = (program) =>
  Promise.race([program.exited, new Promise((done) => setTimeout(() => done({ code: 'still running', signal: null }), END_MS))]);

let home;
let db;
before(async () => {
  // One data folder for all rounds: the first start makes the database file.
  home = freshHome();
  db = database(join(home.dataHome, 'com.user.vantrel/vantrel.db'));
  const program = await startProgram(home);
  try {
    closeTheWindow();
    assert.deepEqual(await ending(program), { code: 0, signal: null }, program.stderr());
  } finally {
    await program.end();
  }
});
after(() => {
  if (home) rmSync(home.home, { recursive: true, force: true });
});

/**
 * A day's stored text: its local midnight, as the interface writes it (the program runs
 * in this process's time zone); `offset` days from today.
 */
function storedDay(offset = 0) {
  const midnight = new Date();
  midnight.setHours(24 * offset, 0, 0, 0);
  return midnight.toISOString();
}

/** `count` open tasks of today, and nothing else, in the file while the program is not running. */
function seedToday(count = TASKS) {
  const rows = Array.from({ length: count }, (_, i) => `('task-${i + 1}', 'Task ${i + 1}', '${storedDay()}', ${i}, '[]', 0)`);
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', db.file, `DELETE FROM sync_outbox; DELETE FROM day_reviews; DELETE FROM tasks; INSERT INTO tasks (id, title, date, position, tags, completed) VALUES ${rows.join(', ')};`]);
}

/**
 * In a locked round, another program's write lock from now until 1.5 s have passed and
 * the window has been closed (on a busy machine the steps may take longer): the close
 * always finds the writes waiting for it. `closed()` says the window was closed;
 * `released` settles once the lock is gone.
 */
async function lockAroundClose(locked) {
  let closed;
  const closeSent = new Promise((done) => (closed = done));
  const lock = locked ? await holdWriteLock(db.file) : null;
  const released = lock ? Promise.all([new Promise((done) => setTimeout(done, LOCK_MS)), closeSent]).then(() => lock.release()) : null;
  return { closed, released };
}

async function round(locked) {
  seedToday();
  const program = await startProgram(home);
  try {
    const { driver } = program;
    // The boxes' centres in the web view, which fills the window.
    const points = await driver.wait(
      () =>
        driver.executeScript((count) => {
          const boxes = [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id] [role="checkbox"]')];
          return boxes.length === count ? boxes.map((box) => box.getBoundingClientRect()).map((r) => [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]) : null;
        }, TASKS),
      WAIT_MS,
      'waiting for the six tasks',
    );
    const window = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Vantrel$']).toString().trim().split('\n')[0];

    const { closed, released } = await lockAroundClose(locked);
    try {
      // Real pointer clicks on the six boxes, sent as one burst, as a quick user does.
      execFileSync('xdotool', points.flatMap(([x, y]) => ['mousemove', '--window', window, String(x), String(y), 'click', '1']));
      const shown = await driver.wait(async () => {
        const ticked = await shownTicks(driver);
        return ticked.length === TASKS ? ticked : null;
      }, WAIT_MS, 'waiting for the page to show the six ticks');
      closeTheWindow();
      closed();
      const { code, signal } = await ending(program);
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());

      const stored = db.select("SELECT id FROM tasks WHERE completed = 1 ORDER BY position").map((row) => row.id);
      const entries = db
        .select("SELECT record_id AS id FROM sync_outbox WHERE table_name = 'tasks' AND op = 'update' AND json_extract(payload, '$.completed') = 1")
        .map((row) => row.id);
      for (const id of shown) {
        assert.ok(stored.includes(id), `the shown tick of ${id} is stored (stored: ${JSON.stringify(stored)}, shown: ${JSON.stringify(shown)}); ${program.stderr()}`);
        assert.ok(entries.includes(id), `the shown tick of ${id} has its outbox entry (${JSON.stringify(entries)})`);
      }
    } finally {
      closed();
      await released;
    }
  } finally {
    await program.end();
  }
}

test('closing the window right after six quick ticks keeps every tick shown, with and without a held write lock', async (t) => {
  for (let i = 0; i < ROUNDS; i += 1) {
    const locked = i % 2 === 1;
    await t.test(`round ${i + 1}${locked ? ', the write lock held for 1.5 s' : ''}`, () => round(locked));
  }
});

async function finishRound(locked) {
  seedToday(CARRIED);
  const program = await startProgram(home);
  try {
    const { driver } = program;
    const today = await driver.executeScript(() => new Date().toLocaleDateString('sv'));
    await driver.get(new URL(`/calendar/${today}/review`, await driver.getCurrentUrl()).href);
    for (let i = 1; i <= CARRIED; i += 1) {
      await keyboardMove(driver, `task-${i}`, TO_TOMORROW);
      await dropSettled(driver);
    }
    // The moves are written in the column's order.
    const carried = await driver.executeScript(() => [...new Set([...document.querySelectorAll('[data-column="tomorrow"] [data-task-id]')].map((card) => card.dataset.taskId))]);
    assert.equal(carried.length, CARRIED);
    await click(driver, byText('button', 'Lock & Finish Day'));
    const confirm = await find(driver, By.xpath("//*[@data-finish-dialog]//button[normalize-space()='Mark Day as Completed']"));
    await driver.wait(until.elementIsEnabled(confirm), WAIT_MS);

    const { closed, released } = await lockAroundClose(locked);
    try {
      await confirm.click();
      closeTheWindow();
      closed();
      const { code, signal } = await ending(program);
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());

      const tasks = db.select('SELECT * FROM tasks ORDER BY id');
      const reviews = db.select('SELECT * FROM day_reviews');
      const entries = db.select('SELECT table_name, record_id, op, payload FROM sync_outbox ORDER BY rowid');
      const found = `tasks ${JSON.stringify(tasks.map((t) => t.date))}, reviews ${reviews.length}, entries ${JSON.stringify(entries.map((e) => `${e.op} ${e.table_name}`))}; ${program.stderr()}`;
      assert.deepEqual(tasks.map((t) => t.date), Array(CARRIED).fill(storedDay(1)), `every carried task moved: ${found}`);
      assert.deepEqual(reviews.map((r) => r.date), [storedDay()], `the day's review stored, so the day is locked: ${found}`);
      // The stored rows are read by sqlite3 as JSON: compare them as values with the payloads.
      assert.deepEqual(
        entries.map((e) => [e.table_name, e.record_id, e.op, JSON.parse(e.payload)]),
        [...carried.map((id) => ['tasks', id, 'update', tasks.find((t) => t.id === id)]), ['day_reviews', reviews[0].id, 'create', reviews[0]]],
        `the entries of the moves, then of the review: ${found}`,
      );
      assert.doesNotMatch(program.stderr(), /written/);
    } finally {
      closed();
      await released;
    }
  } finally {
    await program.end();
  }
}

test('closing the window right after "Mark Day as Completed" leaves the day finished whole, with and without a held write lock', async (t) => {
  for (let i = 0; i < FINISH_ROUNDS; i += 1) {
    const locked = i % 2 === 1;
    await t.test(`round ${i + 1}${locked ? ', the write lock held for 1.5 s' : ''}`, () => finishRound(locked));
  }
});

test('a tick that another program keeps locked past the close is named on the error output', async () => {
  seedToday(1);
  const program = await startProgram(home);
  const lock = await holdWriteLock(db.file);
  try {
    const { driver } = program;
    await click(driver, By.css('[data-testid="day-task-list"] li[data-task-id="task-1"] [role="checkbox"]'));
    await driver.wait(async () => (await shownTicks(driver)).length === 1, WAIT_MS, 'waiting for the page to show the tick');
    closeTheWindow();
    // The write waits for the lock until the database's busy time-out, then fails.
    const { code, signal } = await ending(program);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());
    assert.match(program.stderr(), /^vantrel: could not be written as the program ends: update tasks task-1 \(.*database is locked\)$/m);
  } finally {
    await lock.release();
    await program.end();
  }
  assert.deepEqual(db.select('SELECT completed FROM tasks'), [{ completed: 0 }]);
});
