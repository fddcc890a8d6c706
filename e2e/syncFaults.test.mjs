// The sync on a network that fails part-way, as the desktop program runs it: two
// devices of one account (two test hosts, two database files) and the backend
// stand-in, with faults injected into the page's backend calls: refused
// (abort, 503, 429), an answer lost after the stand-in stored the write, a page
// reload during a push or a pull, a request never answered, a sign-in lost
// during a push, and no network at all. Nothing is lost, nothing is replayed
// over another device's newer change, nothing hangs, and the pull is whole or
// told.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startStandin } from '../tools/backend-standin/src/standin.js';
import { openDesktopPage, startDesktopHost } from './support/app.mjs';
import { launchBrowser } from './support/browser.mjs';
import { fillFields } from './support/forms.mjs';
import { BUILT_BACKEND, restInsert, restSelect, SESSION_KEY, signIn, signUp, startSignedIn } from './support/hostedPage.mjs';
import { eventually } from './support/eventually.mjs';
import { failStatements, localDatabase } from './support/localDatabase.mjs';

const PASSWORD = 'pass-word-1';
const TABLES = ['clients', 'goals', 'projects', 'tasks', 'day_reviews'];
let hostA;
let hostB;
let dbA;
let dbB;
let standin;
let browser;

before(async () => {
  [hostA, hostB] = await Promise.all([startDesktopHost(), startDesktopHost()]);
  [dbA, dbB] = [localDatabase(hostA), localDatabase(hostB)];
  standin = await startStandin({ allowedOrigins: [hostA.url, hostB.url] });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await standin?.close();
  await Promise.all([hostA?.stop(), hostB?.stop()]);
});
beforeEach(() => Promise.all([dbA.clear(), dbB.clear()]));

const newEmail = (name) => `${name}-${crypto.randomUUID().slice(0, 8)}@example.test`;

/**
 * Writes a record and its outbox entry as the interface's write-through does:
 * `row` for a create (all of it) or an update (the columns changed), null for a delete.
 */
async function write(db, table, op, id, row = null) {
  if (op === 'create') {
    const columns = Object.keys(row);
    await db.execute(`INSERT INTO ${table} (id, ${columns.join(', ')}) VALUES ($1, ${columns.map((_, i) => `$${i + 2}`).join(', ')})`, [
      id,
      ...Object.values(row),
    ]);
  } else if (op === 'update') {
    const columns = Object.keys(row);
    await db.execute(`UPDATE ${table} SET ${columns.map((c, i) => `${c} = $${i + 2}`).join(', ')} WHERE id = $1`, [id, ...Object.values(row)]);
  } else {
    await db.execute(`DELETE FROM ${table} WHERE id = $1`, [id]);
  }
  const [stored] = await db.select(`SELECT * FROM ${table} WHERE id = $1`, [id]);
  await db.execute('INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, $2, $3, $4, $5)', [
    crypto.randomUUID(),
    table,
    id,
    op,
    stored ? JSON.stringify(stored) : null,
  ]);
}

const pending = async (db) => (await db.select('SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL'))[0].n;

/**
 * Hands the page's backend calls to the stand-in, unless `fault(call)` answers
 * one otherwise: 'abort' (no answer: the network failed), a status (refused,
 * with an immediate Retry-After), 'lost' (the stand-in gets the call, the page
 * never gets the answer), 'hang' (never answered) or a function that handles
 * the route itself. `call`: { method, path, url, write (a table write),
 * writeNumber (1 for the page's first table write), authorization }. Every
 * table write is kept in `writes`.
 */
async function faultyBackend(page, fault = () => null) {
  const writes = [];
  const hanging = [];
  let closed = false;
  page.context().on('close', () => {
    closed = true;
    for (const release of hanging) release();
  });
  const forward = async (route) => {
    const request = route.request();
    return route.fetch({
      url: request.url().replace(BUILT_BACKEND, standin.url),
      headers: { ...request.headers(), apikey: standin.publishableKey },
    });
  };
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    const url = new URL(request.url());
    const isWrite = url.pathname.startsWith('/rest/v1/') && request.method() !== 'GET';
    const call = {
      method: request.method(),
      path: url.pathname,
      url,
      write: isWrite,
      writeNumber: isWrite ? writes.length + 1 : 0,
      authorization: request.headers().authorization ?? '',
    };
    if (isWrite) writes.push(call);
    try {
      const answer = await fault(call, route);
      if (answer === 'handled') return;
      if (answer === 'abort') return await route.abort('failed');
      if (typeof answer === 'number') {
        return await route.fulfill({
          status: answer,
          // Sent again at once: the library waits as long as the answer says (1 s and more without it).
          headers: { 'Retry-After': '0', 'Access-Control-Expose-Headers': 'Retry-After' },
          contentType: 'application/json',
          body: JSON.stringify({ message: answer === 429 ? 'slow down' : 'unavailable' }),
        });
      }
      if (answer === 'hang') {
        await new Promise((release) => hanging.push(release));
        return await route.abort('failed');
      }
      const response = await forward(route);
      if (answer === 'lost') return await route.abort('failed');
      await route.fulfill({ response });
    } catch (error) {
      // A call the page gave up (a reload, a closed page) has no one left to answer.
      if (!closed && !/has been disposed|has been closed|already handled/.test(String(error?.message))) throw error;
    }
  });
  return { writes, forward, releaseHanging: () => hanging.splice(0).forEach((release) => release()) };
}

/** A desktop page of `host` that starts signed in with `session`, its backend calls through `fault`. */
async function deviceOf(host, session, fault, options = {}) {
  const opened = await openDesktopPage(browser, host, options);
  if (options.clock) await opened.context.clock.install();
  const backend = await faultyBackend(opened.page, fault);
  if (session) await startSignedIn(opened.page, session);
  return { ...opened, ...backend };
}

const syncButton = (page) => page.locator('[data-sync-panel] button');
async function syncOn(page) {
  await syncButton(page).click();
  const outcome = page.locator('[data-sync-panel] p').first();
  await page.waitForSelector('[data-sync-panel] button:has-text("Sync"):not(:has-text("Syncing"))');
  return outcome.innerText();
}
const failureLines = (page) => page.locator('[data-push-failure]').allInnerTexts();

/** The account's rows of a table at the backend, read with a session of its own. */
const backendRows = (session, table, query = 'select=*&order=id') => restSelect(standin, session, table, query);

describe('push', () => {
  // Projects Doomed and Keeper; a task made under Doomed (or already at the backend
  // there), moved to Keeper, and Doomed deleted; the task's first request fails.
  const doomedCases = [
    ['the task new, its first request refused by the network', 'abort', false],
    ['the task already at the backend, only its tick refused with 503', 503, true],
  ];
  for (const [name, failure, atBackend] of doomedCases) {
    test(`Doomed and Keeper: ${name}; Doomed's delete waits, and a clean retry puts the task under Keeper`, async () => {
      const session = await signUp(standin, newEmail('doomed'), PASSWORD);
      const [doomed, keeper, task] = [crypto.randomUUID(), crypto.randomUUID(), crypto.randomUUID()];
      if (atBackend) {
        await restInsert(standin, session, 'projects', [{ id: doomed, name: 'Doomed' }, { id: keeper, name: 'Keeper' }]);
        await restInsert(standin, session, 'tasks', [{ id: task, title: 'Task', project_id: doomed }]);
        await dbA.insert('projects', [{ id: doomed, name: 'Doomed' }, { id: keeper, name: 'Keeper' }]);
        await dbA.insert('tasks', [{ id: task, title: 'Task', project_id: doomed }]);
        await write(dbA, 'tasks', 'update', task, { completed: 1 });
      } else {
        await write(dbA, 'projects', 'create', doomed, { name: 'Doomed' });
        await write(dbA, 'projects', 'create', keeper, { name: 'Keeper' });
        await write(dbA, 'tasks', 'create', task, { title: 'Task', project_id: doomed });
      }
      await write(dbA, 'tasks', 'update', task, { project_id: keeper });
      await write(dbA, 'projects', 'delete', doomed);

      let failOnce = true;
      const { page, context, writes } = await deviceOf(hostA, session, (call) => {
        if (!call.write || !call.path.endsWith('/tasks') || !failOnce) return null;
        failOnce = false;
        return failure;
      });
      await page.goto(hostA.url + '/settings');
      await page.waitForSelector(`text=${atBackend ? 3 : 5} pending changes.`);
      assert.equal(await syncOn(page), 'Sync complete, 3 failed.');
      const short = task.slice(0, 8);
      const lines = await failureLines(page);
      assert.equal(lines.length, 3);
      assert.match(lines[0], new RegExp(`^(create|update) tasks:${short} - `));
      assert.equal(lines[1], `update tasks:${short} - Not sent: an earlier change of this record failed to push`);
      assert.equal(lines[2], `delete projects:${doomed.slice(0, 8)} - Not sent: deletes wait until the changes that failed before them are pushed`);
      // Doomed is still at the backend, and so is whatever of the task got there.
      assert.deepEqual((await backendRows(session, 'projects', 'select=name&order=name')).map((p) => p.name), ['Doomed', 'Keeper']);
      await page.waitForSelector('text=3 pending changes.');

      const before = writes.length;
      assert.equal(await syncOn(page), 'Sync complete.');
      assert.equal(writes.length - before, 3);
      assert.deepEqual(await backendRows(session, 'tasks', 'select=id,project_id,completed'), [{ id: task, project_id: keeper, completed: atBackend }]);
      assert.deepEqual((await backendRows(session, 'projects', 'select=name')).map((p) => p.name), ['Keeper']);
      assert.equal(await pending(dbA), 0);
      await context.close();
    });
  }

  test("a push cut by a reload sends again at most what was in flight, over another device's newer changes", async () => {
    const email = newEmail('cut');
    const session = await signUp(standin, email, PASSWORD);
    const [acme, launch] = [crypto.randomUUID(), crypto.randomUUID()];
    await write(dbA, 'clients', 'create', acme, { name: 'Acme' });
    await write(dbA, 'goals', 'create', launch, { title: 'Launch' });
    const others = Array.from({ length: 10 }, () => crypto.randomUUID());
    for (const [i, id] of others.entries()) await write(dbA, 'clients', 'create', id, { name: `Client ${i}` });

    // Device A's push is cut by a reload while its 6th write is on the way.
    let reached;
    const sixthReached = new Promise((done) => (reached = done));
    let cut = true;
    const deviceA = await deviceOf(hostA, session, (call) => {
      if (!cut || call.writeNumber !== 6) return null;
      reached();
      return 'hang';
    });
    await deviceA.page.goto(hostA.url + '/settings');
    await deviceA.page.waitForSelector('text=12 pending changes.');
    await syncButton(deviceA.page).click();
    await sixthReached;
    cut = false;
    await deviceA.page.reload();
    deviceA.releaseHanging();
    assert.equal(await pending(dbA), 7);

    // Device B, on its own database, renames Acme and deletes Launch, and pushes.
    const sessionB = await signIn(standin, email, PASSWORD);
    await dbB.insert('clients', [{ id: acme, name: 'Acme' }]);
    await dbB.insert('goals', [{ id: launch, title: 'Launch' }]);
    await write(dbB, 'clients', 'update', acme, { name: 'Acme Renamed' });
    await write(dbB, 'goals', 'delete', launch);
    const deviceB = await deviceOf(hostB, sessionB);
    await deviceB.page.goto(hostB.url + '/settings');
    await deviceB.page.waitForSelector('text=2 pending changes.');
    assert.equal(await syncOn(deviceB.page), 'Sync complete.');
    await deviceB.context.close();

    // A syncs again: the rest goes, and B's changes stand.
    const sent = deviceA.writes.length;
    await deviceA.page.waitForSelector('text=7 pending changes.');
    assert.equal(await syncOn(deviceA.page), 'Sync complete.');
    assert.equal(deviceA.writes.length - sent, 7);
    assert.deepEqual(await backendRows(session, 'goals', 'select=id'), []);
    const clients = await backendRows(session, 'clients', 'select=id,name');
    assert.equal(clients.length, 11);
    assert.equal(clients.find((c) => c.id === acme).name, 'Acme Renamed');
    await deviceA.context.close();
  });

  test('an unanswered write: the push stops after 30 seconds, told, and Sync and Log out work at once', async () => {
    const session = await signUp(standin, newEmail('unanswered'), PASSWORD);
    for (const name of ['One', 'Two', 'Three']) await write(dbA, 'clients', 'create', crypto.randomUUID(), { name });
    let reached;
    const secondReached = new Promise((done) => (reached = done));
    let hang = true;
    const { page, context, releaseHanging } = await deviceOf(
      hostA,
      session,
      (call) => {
        if (!hang || call.writeNumber !== 2) return null;
        reached();
        return 'hang';
      },
      { clock: true },
    );
    await page.goto(hostA.url + '/settings');
    await page.waitForSelector('text=3 pending changes.');
    await syncButton(page).click();
    await secondReached;
    await page.waitForSelector('text=Syncing...');
    // The page's clock runs the 30 seconds at once.
    hang = false;
    await page.clock.fastForward(30_000);
    const stopped = page.locator('[data-sync-stopped]');
    await stopped.waitFor({ timeout: 10_000 });
    assert.equal(await stopped.innerText(), 'Sync stopped, 2 changes were not sent. The backend did not answer within 30 seconds.');
    releaseHanging();
    await page.waitForSelector('text=2 pending changes.');
    assert.equal(await syncOn(page), 'Sync complete.');
    assert.equal(await pending(dbA), 0);
    await page.click('button:has-text("Log out")');
    await page.waitForSelector('[data-page="today"]');
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
    await context.close();
  });

  test('a sign-in lost mid-push (its renewal answered 429) stops the push; nothing goes out without the user', async () => {
    const session = await signUp(standin, newEmail('lost-sign-in'), PASSWORD);
    const goal = crypto.randomUUID();
    await restInsert(standin, session, 'goals', [{ id: goal, title: 'Kept' }]);
    const [first, second] = [crypto.randomUUID(), crypto.randomUUID()];
    await write(dbA, 'clients', 'create', first, { name: 'First' });
    await write(dbA, 'clients', 'create', second, { name: 'Second' });
    await write(dbA, 'goals', 'delete', goal);
    const anonymous = [];
    const device = await deviceOf(hostA, session, async (call, route) => {
      if (call.path === '/auth/v1/token' && call.url.searchParams.get('grant_type') === 'refresh_token') return 429;
      if (!call.write) return null;
      if (call.authorization !== `Bearer ${session.access_token}`) {
        // A backend whose anonymous role may write answers as if it were done.
        anonymous.push(`${call.method} ${call.path}`);
        await route.fulfill({ status: call.method === 'DELETE' ? 204 : 201 });
        return 'handled';
      }
      // The first write goes through; then the stored sign-in's token has expired.
      const response = await device.forward(route);
      await device.page.evaluate((key) => {
        const stored = JSON.parse(localStorage.getItem(key));
        localStorage.setItem(key, JSON.stringify({ ...stored, expires_at: 1 }));
      }, SESSION_KEY);
      await route.fulfill({ response });
      return 'handled';
    });
    const { page, context } = device;
    await page.goto(hostA.url + '/settings');
    await page.waitForSelector('text=3 pending changes.');
    await syncButton(page).click();
    const stopped = page.locator('[data-sync-stopped]');
    await stopped.waitFor();
    assert.equal(
      await stopped.innerText(),
      'Sync stopped, 2 changes were not sent. You are no longer signed in (slow down). Sign in again to sync the changes left.',
    );
    assert.deepEqual(anonymous, []);
    assert.deepEqual(device.writes.map((w) => w.path), ['/rest/v1/clients']);
    assert.deepEqual(
      (await dbA.select('SELECT record_id FROM sync_outbox WHERE synced_at IS NULL ORDER BY rowid')).map((e) => e.record_id),
      [second, goal],
    );
    assert.deepEqual((await backendRows(session, 'goals', 'select=title')).map((g) => g.title), ['Kept']);
    await context.close();
  });

  test('offline, Settings names the account of the stored sign-in, and Log out works', async () => {
    const email = newEmail('offline');
    const session = await signUp(standin, email, PASSWORD);
    await write(dbA, 'clients', 'create', crypto.randomUUID(), { name: 'Made offline' });
    const { page, context } = await deviceOf(hostA, session, async (call, route) => {
      await route.abort('internetdisconnected');
      return 'handled';
    });
    await page.goto(hostA.url + '/settings');
    const account = page.locator('section[aria-label="Account"]');
    await account.waitFor();
    assert.match(await account.innerText(), new RegExp(email.replace(/[.+]/g, '\\$&')));
    assert.equal(await page.locator('[data-local-only]').count(), 0);
    await page.waitForSelector('text=1 pending change.');
    await page.click('button:has-text("Log out")');
    const confirm = page.locator('[data-unsynced-confirm]');
    await confirm.waitFor();
    await confirm.locator('button:has-text("Log out anyway")').click();
    await page.waitForSelector('[data-page="today"]');
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
    assert.equal(await pending(dbA), 0);
    await page.goto(hostA.url + '/settings');
    await page.waitForSelector('[data-local-only]');
    await context.close();
  });
});

/** A row as both sides must agree on it: times as instants, flags as booleans, tags as lists; the owner left out. */
function comparable(row) {
  const out = {};
  for (const [key, value] of Object.entries(row)) {
    if (key === 'user_id') continue;
    if ((key === 'created_at' || key === 'updated_at') && typeof value === 'string') {
      out[key] = Date.parse(/[zZ]|[+-]\d\d:\d\d$/.test(value) ? value : `${value.replace(' ', 'T')}Z`);
    } else if (key === 'completed' || key === 'isCompleted') {
      out[key] = value === true || value === 1;
    } else if (key === 'tags') {
      out[key] = typeof value === 'string' ? JSON.parse(value) : value;
    } else {
      out[key] = value;
    }
  }
  return out;
}

describe('control', () => {
  test('every third write failing over all five tables, then a clean retry: the backend holds exactly the local rows', async () => {
    const session = await signUp(standin, newEmail('control'), PASSWORD);
    const id = () => crypto.randomUUID();
    const [c1, c2, g1, g2, p1, p2, t1, t2, t3, r1, r2] = Array.from({ length: 11 }, id);
    await write(dbA, 'clients', 'create', c1, { name: 'Acme' });
    await write(dbA, 'clients', 'create', c2, { name: 'Globex', email: 'ops@globex.test' });
    await write(dbA, 'goals', 'create', g1, { title: 'Drop me' });
    await write(dbA, 'goals', 'create', g2, { title: 'Launch', deadline: '2026-06-30' });
    await write(dbA, 'projects', 'create', p1, { name: 'Site', client_id: c1 });
    await write(dbA, 'projects', 'create', p2, { name: 'Shop', client_id: c2, tag: 'web', tagColor: '#112233' });
    await write(dbA, 'tasks', 'create', t1, { title: 'Design', project_id: p1, goal_id: g2, tags: '["Design"]' });
    await write(dbA, 'tasks', 'create', t2, { title: 'Build', project_id: p2 });
    await write(dbA, 'tasks', 'create', t3, { title: 'Test', project_id: p1, date: '2026-03-04T23:00:00.000Z' });
    await write(dbA, 'day_reviews', 'create', r1, { date: '2026-03-04T23:00:00.000Z', note: 'Busy' });
    await write(dbA, 'day_reviews', 'create', r2, { date: '2026-03-05T23:00:00.000Z', note: 'Quiet' });
    await write(dbA, 'clients', 'update', c1, { name: 'Acme Ltd' });
    await write(dbA, 'goals', 'update', g2, { isCompleted: 1 });
    await write(dbA, 'projects', 'update', p1, { status: 'active' });
    await write(dbA, 'tasks', 'update', t1, { completed: 1 });
    await write(dbA, 'tasks', 'update', t3, { project_id: p2 });
    await write(dbA, 'projects', 'delete', p1);
    await write(dbA, 'goals', 'delete', g1);
    await write(dbA, 'day_reviews', 'update', r1, { note: 'Busy, but fine' });
    await write(dbA, 'day_reviews', 'delete', r2);
    const total = await pending(dbA);

    const failures = ['abort', 503, 429, 'lost'];
    let faulty = true;
    const { page, context } = await deviceOf(hostA, session, (call) =>
      faulty && call.write && call.writeNumber % 3 === 0 ? failures[(call.writeNumber / 3 - 1) % failures.length] : null,
    );
    await page.goto(hostA.url + '/settings');
    await page.waitForSelector(`text=${total} pending changes.`);
    for (let round = 0; round < 2; round += 1) assert.match(await syncOn(page), /^Sync complete, \d+ failed\.$/);
    faulty = false;
    assert.equal(await syncOn(page), 'Sync complete.');
    assert.equal(await pending(dbA), 0);
    for (const table of TABLES) {
      const local = (await dbA.select(`SELECT * FROM ${table} ORDER BY id`)).map(comparable);
      const remote = (await backendRows(session, table)).map(comparable);
      assert.deepEqual([table, remote], [table, local]);
    }
    await context.close();
  });
});

describe('pull at sign-in', () => {
  /** An account with rows in every table at the backend: its user's id, and the rows' ids by table. */
  async function accountWithRows(email) {
    const session = await signUp(standin, email, PASSWORD);
    const [client, goal, project] = [crypto.randomUUID(), crypto.randomUUID(), crypto.randomUUID()];
    const rows = {
      clients: [{ id: client, name: 'Acme' }],
      goals: [{ id: goal, title: 'Launch' }],
      projects: [{ id: project, name: 'Site', client_id: client }],
      tasks: Array.from({ length: 3 }, (_, i) => ({ id: crypto.randomUUID(), title: `Task ${i}`, project_id: project, goal_id: goal })),
      day_reviews: [{ id: crypto.randomUUID(), date: '2026-03-04T23:00:00.000Z', note: 'Good day' }],
    };
    for (const table of TABLES) await restInsert(standin, session, table, rows[table]);
    return { user: session.user.id, ids: Object.fromEntries(TABLES.map((table) => [table, rows[table].map((r) => r.id).sort()])) };
  }
  const localIds = async () =>
    Object.fromEntries(await Promise.all(TABLES.map(async (t) => [t, (await dbA.select(`SELECT id FROM ${t} ORDER BY id`)).map((r) => r.id)])));
  const signInOnPage = async (page, email) => {
    await page.goto(hostA.url + '/authenticate/login');
    await fillFields(page, { '#email': email, '#password': PASSWORD });
    await page.click('button[type="submit"]:has-text("Sign in")');
  };
  const tasksFetch = (call) => call.method === 'GET' && call.path === '/rest/v1/tasks';
  /** The marks of pulls owed, in the page's storage. */
  const owedPulls = (page) => page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('vantrel-pull-owed:')));

  test('a tasks fetch failing past the retries is told, and the next start pulls every row once', async () => {
    const email = newEmail('pull-503');
    const { ids, user } = await accountWithRows(email);
    let failing = true;
    const { page, context } = await deviceOf(hostA, null, (call) => (failing && tasksFetch(call) ? 503 : null));
    await signInOnPage(page, email);
    const told = page.locator('[data-pull-unfinished]');
    await told.waitFor();
    assert.equal(
      await told.locator('[role="alert"]').innerText(),
      'Not all of your data could be fetched from the cloud (Failed to fetch tasks: unavailable). It is fetched again the next time Vantrel starts.',
    );
    assert.deepEqual((await localIds()).tasks, []);
    assert.deepEqual(await owedPulls(page), [`vantrel-pull-owed:${user}`]);
    failing = false;
    const pulled = page.waitForEvent('console', (line) => line.text() === '[sync] Pull complete');
    await told.locator('button:has-text("Continue")').click();
    await page.waitForSelector('[data-page="today"]');
    await pulled;
    assert.deepEqual(await localIds(), ids);
    await page.waitForSelector('[data-owed-pull]', { state: 'detached' });
    assert.deepEqual(await owedPulls(page), []);
    await context.close();
  });

  test('an owed pull failing again and a change not saved are both told, one above the other', async () => {
    const email = newEmail('pull-and-tick');
    await accountWithRows(email);
    const { page, context } = await deviceOf(hostA, null, (call) => (tasksFetch(call) ? 503 : null));
    await signInOnPage(page, email);
    await page.locator('[data-pull-unfinished] button:has-text("Continue")').click();
    const owed = page.locator('[data-owed-pull="failed"]');
    await owed.waitFor();
    await page.click('button:has-text("Add Standalone Task")');
    await page.fill('#add-task-title', 'Water the plants');
    await page.press('#add-task-title', 'Enter');
    const row = page.locator('li[aria-label="Water the plants"]');
    await row.waitFor();
    const refusal = await failStatements(page, hostA, (query) => query.includes('UPDATE tasks SET completed'), 'database is locked');
    await row.getByLabel('Mark as done').click();
    await eventually(() => refusal.held.length, 1);
    refusal.release();
    const unsaved = page.getByRole('alert').filter({ hasText: 'The change was not saved.' });
    await unsaved.waitFor();
    const [a, b] = [await owed.boundingBox(), await unsaved.boundingBox()];
    assert.ok(a.y >= b.y + b.height || b.y >= a.y + a.height, `the notices overlap: ${JSON.stringify([a, b])}`);
    await context.close();
  });

  test('a sign-in reloaded during its pull says so at the next start, and pulls every row once', async () => {
    const email = newEmail('pull-cut');
    const { ids } = await accountWithRows(email);
    let reached;
    const tasksReached = new Promise((done) => (reached = done));
    let release;
    const released = new Promise((done) => (release = done));
    let stage = 'cut';
    const { page, context, releaseHanging } = await deviceOf(hostA, null, async (call) => {
      if (!tasksFetch(call)) return null;
      if (stage === 'cut') {
        reached();
        return 'hang';
      }
      await released;
      return null;
    });
    await signInOnPage(page, email);
    await tasksReached;
    // The interface starts afresh (as after a close or a crash) while the tasks are fetched.
    stage = 'start';
    await page.goto(hostA.url + '/');
    releaseHanging();
    const notice = page.locator('[data-owed-pull="running"]');
    await notice.waitFor();
    assert.equal(await notice.innerText(), 'Fetching the rest of your data from the cloud...');
    release();
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(await localIds(), ids);
    await context.close();
  });
});
