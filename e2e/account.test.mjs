// The account pages of the built interface in headless Chromium, as the desktop
// program shows them (vantrel-testhost: real SQL bridge, real file) with the
// backend stand-in behind the client library: sign-up, sign-in and the pull,
// the settings page with its dialogs and sync panel, log-out with and without
// pending changes (and without the backend), another account's data on this
// computer, and the calendar previews following the theme.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startStandin } from '../tools/backend-standin/src/standin.js';
import { openDesktopPage, startDesktopHost } from './support/app.mjs';
import { restInsert, restSelect, routeBackend, signIn, signUp, startSignedIn, SESSION_KEY } from './support/hostedPage.mjs';
import { consoleLines, launchBrowser } from './support/browser.mjs';
import { fillFields } from './support/forms.mjs';
import { failStatements, localDatabase, RECORD_TABLES } from './support/localDatabase.mjs';
import { repoRoot } from './support/paths.mjs';

const PASSWORD = 'pass-word-1';
let host;
let db;
let standin;
let browser;

before(async () => {
  host = await startDesktopHost();
  db = localDatabase(host);
  standin = await startStandin({ allowedOrigins: [host.url] });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await standin?.close();
  await host?.stop();
});

const newEmail = (name) => `${name}-${crypto.randomUUID().slice(0, 8)}@example.test`;

beforeEach(() => db.clear());

async function desktopPage(options = {}) {
  const opened = await openDesktopPage(browser, host, options);
  const backendCalls = [];
  await routeBackend(opened.page, standin, {
    hold: async (url, method) => {
      backendCalls.push(`${method} ${new URL(url).pathname}`);
      await options.hold?.(url);
    },
  });
  return { ...opened, backendCalls };
}

/** An account signed up at the backend, and a desktop page that starts signed in as it. */
async function signedInPage(options = {}) {
  const email = newEmail('settings');
  const session = await signUp(standin, email, PASSWORD);
  const opened = await desktopPage(options);
  await startSignedIn(opened.page, session);
  return { ...opened, email, session };
}

const alerts = (page) => page.locator('[role="alert"]').allInnerTexts();
const fieldError = (page, name) => page.locator(`#${name} ~ [role="alert"], div:has(> #${name}) ~ [role="alert"]`).innerText();
const count = async (table) => (await db.select(`SELECT COUNT(*) AS n FROM ${table}`))[0].n;
const pendingCount = async () => (await db.select('SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL'))[0].n;
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** A client row and its outbox entry, as a writer of the file (the page or the tool server) adds them. */
async function addClient(name) {
  const id = crypto.randomUUID();
  await db.execute('INSERT INTO clients (id, name) VALUES ($1, $2)', [id, name]);
  await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'clients', $2, 'create', $3)", [
    crypto.randomUUID(), id, JSON.stringify({ id, name }),
  ]);
}

/** The names of an account's clients at the backend, read with a session of its own. */
async function backendClients(email) {
  const session = await signIn(standin, email, PASSWORD);
  return (await restSelect(standin, session, 'clients', 'select=name&order=name')).map((c) => c.name);
}

describe('sign-up and sign-in pages', () => {
  test('sign-up: rules under the fields, the backend message, then a reload at "/" without a pull', async () => {
    const { page, context, backendCalls } = await desktopPage();
    const errors = consoleLines(page, 'error');
    await page.goto(host.url + '/authenticate/signup');
    await page.click('button:has-text("Create account")');
    assert.deepEqual(await alerts(page), ['Email is required', 'Password is required', 'Confirm password is required']);
    await fillFields(page, { '#email': newEmail('signup'), '#password': 'abcdef', '#confirmPassword': 'abcdeg' });
    await page.click('button:has-text("Create account")');
    assert.deepEqual(await alerts(page), ['Passwords must match']);
    assert.deepEqual(backendCalls, []);

    await fillFields(page, { '#password': '12345', '#confirmPassword': '12345' });
    await page.click('button:has-text("Create account")');
    await page.waitForSelector('button:has-text("Error!")');
    assert.deepEqual(await alerts(page), ['Password should be at least 6 characters.']);
    assert.ok(errors.includes('Password should be at least 6 characters.'));
    await page.waitForSelector('button[type="submit"]:has-text("Create account")');

    await page.fill('#password', 'abcdef');
    await page.fill('#confirmPassword', 'abcdef');
    await page.evaluate(() => (window.beforeReload = true));
    await page.click('button:has-text("Create account")');
    await page.waitForSelector('button:has-text("Success!")');
    await page.waitForSelector('[data-page="today"]');
    assert.equal(new URL(page.url()).pathname, '/');
    assert.equal(await page.evaluate(() => window.beforeReload), undefined);
    assert.deepEqual(backendCalls.filter((c) => c.includes('/rest/v1/')), []);
    await context.close();
  });

  test('sign-in: rules, wrong credentials, then the pull behind the waiting view and a reload at "/"', async () => {
    const email = newEmail('signin');
    const session = await signUp(standin, email, PASSWORD);
    const clientId = crypto.randomUUID();
    for (const [table, row] of [
      ['clients', { id: clientId, name: 'Pulled client' }],
      ['tasks', { id: crypto.randomUUID(), title: 'Pulled task', tags: ['x'], completed: true }],
    ]) {
      const response = await fetch(`${standin.url}/rest/v1/${table}`, {
        method: 'POST',
        headers: { apikey: standin.publishableKey, Authorization: `Bearer ${session.access_token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ ...row, user_id: session.user.id }),
      });
      assert.equal(response.status, 201);
    }
    let release;
    const released = new Promise((done) => (release = done));
    const { page, context } = await desktopPage({ hold: (url) => (url.includes('/rest/v1/') ? released : undefined) });
    await page.goto(host.url + '/authenticate/login');
    await page.click('button:has-text("Sign in")');
    assert.deepEqual(await alerts(page), ['Email is required', 'Password is required']);
    await fillFields(page, { '#email': 'someone@localhost', '#password': 'x' });
    await page.click('button:has-text("Sign in")');
    assert.deepEqual(await alerts(page), ['Invalid email format']);

    await fillFields(page, { '#email': email, '#password': 'wrong-word' });
    await page.click('button:has-text("Sign in")');
    await page.waitForSelector('button:has-text("Error!")');
    assert.deepEqual(await alerts(page), ['Invalid login credentials']);
    await page.waitForSelector('button[type="submit"]:has-text("Sign in")');
    assert.equal(await count('clients'), 0);

    await page.fill('#password', PASSWORD);
    await page.click('button:has-text("Sign in")');
    await page.waitForSelector('text=Fetching your data from the cloud...');
    assert.equal(await page.locator('form').count(), 0);
    release();
    await page.waitForSelector('[data-page="today"]');
    assert.equal(new URL(page.url()).pathname, '/');
    assert.deepEqual(await db.select('SELECT name FROM clients'), [{ name: 'Pulled client' }]);
    assert.deepEqual(await db.select('SELECT title, tags, completed FROM tasks'), [{ title: 'Pulled task', tags: '["x"]', completed: 1 }]);
    assert.equal(await count('sync_outbox'), 0);

    await page.goto(host.url + '/authenticate/login');
    await page.click('button:has-text("Back to app")');
    await page.waitForSelector('[data-page="settings"]');
    await context.close();
  });

  test('the calendar preview follows the theme, and only wide windows show it', async () => {
    const pictures = ['light', 'dark'].map((theme) => `${repoRoot}ui/public/vantrelCalendar_${theme}.png`);
    const { page, context } = await desktopPage({ colorScheme: 'light' });
    await page.goto(host.url + '/authenticate/login');
    const preview = page.locator('img[alt="Vantrel calendar preview"]');
    if (!pictures.every(existsSync)) {
      // Without the pictures the column keeps its gradient and shows no broken image.
      await page.waitForFunction(() => !document.querySelector('img[alt="Vantrel calendar preview"]'));
      await context.close();
      return;
    }
    const shown = async () => {
      await page.waitForFunction(() => document.querySelector('img[alt="Vantrel calendar preview"]')?.complete);
      return preview.evaluate((img) => [new URL(img.src).pathname, img.naturalWidth, img.naturalHeight]);
    };
    assert.deepEqual(await shown(), ['/vantrelCalendar_light.png', 2151, 942]);
    await page.click('button:has-text("Dark")');
    assert.deepEqual(await shown(), ['/vantrelCalendar_dark.png', 2155, 946]);
    await page.goto(host.url + '/authenticate/signup');
    assert.deepEqual(await shown(), ['/vantrelCalendar_dark.png', 2155, 946]);
    await page.setViewportSize({ width: 1000, height: 800 });
    assert.equal(await preview.isVisible(), false);
    await context.close();
  });
});

describe('settings page', () => {
  test('signed out: the local-only notice and the appearance, no account or sync group', async () => {
    const { page, context } = await desktopPage();
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=Your data is saved locally only');
    const text = await page.locator('[data-page="settings"]').innerText();
    assert.match(text, /You haven't signed in yet, so everything you create stays on this device\./);
    assert.doesNotMatch(text, /Cloud Sync|Log out|Account Info/);
    assert.match(text, /APPEARANCE[\s\S]*Theme[\s\S]*Font[\s\S]*Color Palette/);
    await page.click('button:has-text("Create account")');
    await page.waitForSelector('[data-page="signup"]');
    await context.close();
  });

  test('the sync panel counts, pushes and reports failures', async () => {
    const { page, context } = await signedInPage();
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=No pending changes.');
    const syncButton = page.locator('[data-sync-panel] button');
    assert.equal(await syncButton.isDisabled(), true);
    assert.match(await page.locator('[data-page="settings"]').innerText(), /Member since [A-Z][a-z]{2} \d{1,2}, \d{4}/);

    const ids = Array.from({ length: 5 }, () => crypto.randomUUID());
    for (const [i, id] of ids.entries()) {
      const broken = i === 1 || i === 3;
      await db.execute(
        "INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, $2, $3, $4, $5)",
        [crypto.randomUUID(), broken ? 'tasks' : 'clients', id, broken ? 'update' : 'create', broken ? null : JSON.stringify({ id, name: `Client ${i}` })],
      );
    }
    await page.reload();
    await page.waitForSelector('text=5 pending changes.');
    await syncButton.click();
    await page.waitForSelector('text=Sync complete, 2 failed.');
    assert.deepEqual(await page.locator('[data-push-failure]').allInnerTexts(), [
      `update tasks:${ids[1].slice(0, 8)} - Missing payload for update on tasks:${ids[1]}`,
      `update tasks:${ids[3].slice(0, 8)} - Missing payload for update on tasks:${ids[3]}`,
    ]);
    await page.waitForSelector('text=2 pending changes.');
    await db.execute('DELETE FROM sync_outbox WHERE synced_at IS NULL AND record_id = $1', [ids[1]]);
    await page.reload();
    await page.waitForSelector('text=1 pending change.');
    // Of four failures only the first three are listed.
    for (let i = 0; i < 3; i += 1) {
      await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'goals', $2, 'create', '{')", [
        crypto.randomUUID(), crypto.randomUUID(),
      ]);
    }
    await page.reload();
    await page.waitForSelector('text=4 pending changes.');
    await syncButton.click();
    await page.waitForSelector('text=Sync complete, 4 failed.');
    const lines = await page.locator('[data-push-failure]').allInnerTexts();
    assert.equal(lines.length, 3);
    assert.match(lines[1], /^create goals:[0-9a-f]{8} - Invalid JSON payload: /);
    await context.close();
  });

  test('the e-mail and password dialogs show each rule under its field', async () => {
    const { page, context, email } = await signedInPage();
    await page.goto(host.url + '/settings');
    await page.click('button:has-text("Change email")');
    const dialog = page.locator('[role="dialog"]');
    assert.match(await dialog.innerText(), new RegExp(`Currently signed in as ${email}`));
    assert.equal(await dialog.locator('button:has-text("Send Confirmation")').isDisabled(), true);
    const submitEmail = async (first, second) => {
      await fillFields(page, { '#newEmail': first, '#confirmEmail': second });
      await dialog.locator('button:has-text("Send Confirmation")').click();
    };
    await submitEmail('no-dot@localhost', 'other@example.test');
    assert.equal(await fieldError(page, 'newEmail'), 'Please enter a valid email address');
    assert.equal(await fieldError(page, 'confirmEmail'), "Emails don't match");
    await submitEmail(email, email);
    assert.equal(await fieldError(page, 'newEmail'), 'New email must be different from your current email');
    await submitEmail(`new-${email}`, `new-${email}`);
    await page.waitForSelector('button:has-text("Success!")');
    await dialog.waitFor({ state: 'detached' });

    await page.click('button:has-text("Change password")');
    const submitPassword = async (current, next, confirm) => {
      await fillFields(page, { '#currentPassword': current, '#newPassword': next, '#confirmPassword': confirm });
      await dialog.locator('button:has-text("Update Password")').click();
    };
    await submitPassword('', '12345', '');
    assert.equal(await fieldError(page, 'currentPassword'), 'Current password is required');
    assert.equal(await fieldError(page, 'newPassword'), 'Password must be at least 6 characters');
    assert.equal(await fieldError(page, 'confirmPassword'), 'Please confirm your new password');
    await submitPassword(PASSWORD, PASSWORD, 'different');
    assert.equal(await fieldError(page, 'newPassword'), 'New password must be different from your current password');
    assert.equal(await fieldError(page, 'confirmPassword'), "Passwords don't match");
    await submitPassword('wrong-word', 'pass-word-2', 'pass-word-2');
    await page.waitForSelector('button:has-text("Error!")');
    assert.equal(await fieldError(page, 'currentPassword'), 'Current password is incorrect.');
    await page.waitForSelector('button:has-text("Update Password")');
    await submitPassword(PASSWORD, 'pass-word-2', 'pass-word-2');
    await page.waitForSelector('button:has-text("Success!")');
    await dialog.waitFor({ state: 'detached' });
    await signIn(standin, email, 'pass-word-2');
    await context.close();
  });

  test('the profile form saves and cancels only changes', async () => {
    const { page, context, session } = await signedInPage();
    await page.goto(host.url + '/settings');
    const save = page.locator('button:has-text("Save Changes")');
    const cancel = page.locator('form[aria-label="Account Info"] button:has-text("Cancel")');
    await save.waitFor();
    assert.deepEqual([await save.isDisabled(), await cancel.isDisabled()], [true, true]);
    await page.fill('#name', 'Ada');
    assert.deepEqual([await save.isDisabled(), await cancel.isDisabled()], [false, false]);
    await cancel.click();
    assert.equal(await page.inputValue('#name'), '');
    await page.fill('#name', 'Ada');
    await page.fill('#companyName', 'Engines Ltd');
    await save.click();
    await page.waitForSelector('button:has-text("Success!")');
    await page.waitForSelector('button:has-text("Save Changes"):disabled');
    const [profile] = await restSelect(standin, session, 'users', 'select=*&order=id');
    assert.deepEqual([profile.name, profile.lastName, profile.companyName], ['Ada', '', 'Engines Ltd']);
    await context.close();
  });
});

describe('log-out', () => {
  const logOut = (page) => page.click('button:has-text("Log out")');
  const signedOutReload = async (page) => {
    await page.waitForSelector('[data-page="today"]');
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
    for (const table of RECORD_TABLES) assert.deepEqual([table, await count(table)], [table, 0]);
  };

  test('pushes the pending changes first, then empties the local data and reloads at "/"', async () => {
    const { page, context, email } = await signedInPage();
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=No pending changes.');
    const id = crypto.randomUUID();
    await db.execute("INSERT INTO clients (id, name) VALUES ($1, 'Kept at the backend')", [id]);
    await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'clients', $2, 'create', $3)", [
      crypto.randomUUID(), id, JSON.stringify({ id, name: 'Kept at the backend' }),
    ]);
    await logOut(page);
    await signedOutReload(page);
    const again = await signIn(standin, email, PASSWORD);
    assert.deepEqual((await restSelect(standin, again, 'clients', 'select=*&order=id')).map((c) => c.name), ['Kept at the backend']);
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=Your data is saved locally only');
    await context.close();
  });

  test('asks before deleting changes that could not be pushed', async () => {
    const { page, context } = await signedInPage();
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=No pending changes.');
    await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'tasks', $2, 'update', NULL)", [
      crypto.randomUUID(), crypto.randomUUID(),
    ]);
    await logOut(page);
    const confirm = page.locator('[data-unsynced-confirm]');
    await confirm.waitFor();
    assert.match(await confirm.innerText(), /1 change could not be pushed to the cloud\./);
    await confirm.locator('button:has-text("Cancel")').click();
    await confirm.waitFor({ state: 'detached' });
    assert.equal(await count('sync_outbox'), 1);
    assert.notEqual(await page.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
    await logOut(page);
    await confirm.locator('button:has-text("Log out anyway")').click();
    await signedOutReload(page);
    await context.close();
  });

  test('changes written while it runs are pushed or shown before anything is cleared', async () => {
    let holdSignOut = false;
    let reachedSignOut;
    const signOutReached = new Promise((done) => (reachedSignOut = done));
    let releaseSignOut;
    const signOutReleased = new Promise((done) => (releaseSignOut = done));
    const { page, context, email } = await signedInPage({
      hold: (url) => {
        if (!holdSignOut || !url.includes('/auth/v1/logout')) return undefined;
        reachedSignOut();
        return signOutReleased;
      },
    });
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=No pending changes.');
    await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'tasks', $2, 'update', NULL)", [
      crypto.randomUUID(), crypto.randomUUID(),
    ]);
    await logOut(page);
    const confirm = page.locator('[data-unsynced-confirm]');
    await confirm.waitFor();
    assert.match(await confirm.innerText(), /1 change could not be pushed to the cloud\./);

    // A second writer on the file adds a change while the question is open: it is pushed.
    await addClient('Written while asked');
    holdSignOut = true;
    await confirm.locator('button:has-text("Log out anyway")').click();
    await signOutReached;
    assert.deepEqual(await backendClients(email), ['Written while asked']);
    // And another one just before the clear: nothing is cleared, the count is shown again.
    await addClient('Written at the last moment');
    releaseSignOut();
    await page.waitForSelector('text=you are now signed out');
    assert.match(
      await confirm.innerText(),
      /2 changes could not be pushed to the cloud, and you are now signed out\. Logging out deletes them from this device for good; Cancel keeps them here until you sign in again\./,
    );
    assert.deepEqual([await count('clients'), await pendingCount()], [2, 2]);
    await confirm.locator('button:has-text("Log out anyway")').click();
    await signedOutReload(page);
    assert.equal(await count('sync_outbox'), 0);
    await context.close();
  });

  test('a sign-out the backend cannot be told of still signs out on this computer', async () => {
    const { page, context } = await signedInPage();
    await page.route('http://backend.invalid/auth/v1/logout**', (route) => route.abort('internetdisconnected'));
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=No pending changes.');
    await db.execute("INSERT INTO clients (id, name) VALUES ($1, 'Synced before')", [crypto.randomUUID()]);
    const lines = consoleLines(page, 'error');
    await logOut(page);
    await signedOutReload(page);
    assert.ok(lines.some((line) => line.includes('The backend could not be told of the sign-out')), lines.join('\n'));
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=Your data is saved locally only');
    await context.close();
  });
});

describe("another account's data on this computer", () => {
  /** Another device signs the account out everywhere (a sign-out without a scope). */
  async function endedElsewhere(email) {
    const session = await signIn(standin, email, PASSWORD);
    const response = await fetch(`${standin.url}/auth/v1/logout`, {
      method: 'POST',
      headers: { apikey: standin.publishableKey, Authorization: `Bearer ${session.access_token}` },
    });
    assert.equal(response.status, 204);
  }
  const signInOnPage = async (page, email) => {
    await fillFields(page, { '#email': email, '#password': PASSWORD });
    await page.click('button[type="submit"]:has-text("Sign in")');
  };
  const owner = async () => (await db.select('SELECT email FROM data_owner')).map((o) => o.email);
  const signedInHere = (page) => page.evaluate((key) => localStorage.getItem(key) !== null, SESSION_KEY);

  test('the first account takes the data over; another account pulls and pushes nothing and is offered the two ways on', async () => {
    const emailA = newEmail('owner-a');
    const emailB = newEmail('other-b');
    const sessionB = await signUp(standin, emailB, PASSWORD);
    await restInsert(standin, sessionB, 'clients', [{ id: crypto.randomUUID(), name: "B's client" }]);
    await addClient('Made before sign-in');
    const { page, context, backendCalls } = await desktopPage();

    // A signs up here first: the data is A's from now on.
    await page.goto(host.url + '/authenticate/signup');
    await fillFields(page, { '#email': emailA, '#password': PASSWORD, '#confirmPassword': PASSWORD });
    await page.click('button:has-text("Create account")');
    await page.waitForSelector('[data-page="today"]');
    assert.deepEqual(await owner(), [emailA]);

    // A's sessions end on another device; B signs in here.
    await endedElsewhere(emailA);
    await page.goto(host.url + '/authenticate/login');
    backendCalls.length = 0;
    await signInOnPage(page, emailB);
    const notice = page.locator('[data-other-account]');
    await notice.waitFor();
    const text = await notice.innerText();
    assert.match(text, /^This computer holds another account's data\n/);
    assert.match(text, new RegExp(`The data here belongs to ${escaped(emailA)}\\. 1 of its changes was never synced\\.`));
    assert.match(text, new RegExp(`Sign in as that account to keep and sync its changes, or remove its data from this computer to continue as ${escaped(emailB)}\\.`));
    assert.deepEqual(await notice.locator('button').allInnerTexts(), [`Sign in as ${emailA}`, 'Remove its data and continue', 'Cancel']);
    assert.deepEqual(backendCalls.filter((c) => c.includes('/rest/v1/')), []);
    assert.equal(await signedInHere(page), false);
    assert.equal(await pendingCount(), 1);
    assert.deepEqual(await backendClients(emailB), ["B's client"]);

    // Neither way: back to the form, B signed out here, the data as it was.
    await notice.locator('button:has-text("Cancel")').click();
    await page.waitForSelector('form');
    assert.equal(await page.inputValue('#email'), emailB);
    assert.deepEqual([await count('clients'), await pendingCount(), await owner()], [1, 1, [emailA]]);

    // Sign in as A: the change stays and goes to A with the next Sync.
    await signInOnPage(page, emailB);
    await notice.locator(`button:has-text("Sign in as ${emailA}")`).click();
    assert.deepEqual([await page.inputValue('#email'), await page.inputValue('#password')], [emailA, '']);
    await page.fill('#password', PASSWORD);
    await page.click('button[type="submit"]:has-text("Sign in")');
    await page.waitForSelector('[data-page="today"]');
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=1 pending change.');
    await page.locator('[data-sync-panel] button').click();
    await page.waitForSelector('text=Sync complete.');
    assert.deepEqual(await backendClients(emailA), ['Made before sign-in']);

    // Later: A leaves a change unsynced, is signed out elsewhere, and B removes A's data.
    await addClient('Never synced');
    await endedElsewhere(emailA);
    await page.goto(host.url + '/authenticate/login');
    await signInOnPage(page, emailB);
    await notice.waitFor();
    await notice.locator('button:has-text("Remove its data and continue")').click();
    const confirm = page.locator('[data-remove-confirm]');
    await confirm.waitFor();
    assert.match(
      await confirm.innerText(),
      new RegExp(`^Delete 1 unsynced change\\?\\n[\\s\\S]*1 change of ${escaped(emailA)} was never synced\\. Removing the data from this computer deletes it for good\\.`),
    );
    await confirm.locator('button:has-text("Cancel")').click();
    await confirm.waitFor({ state: 'detached' });
    assert.deepEqual([await count('clients'), await pendingCount()], [2, 1]);
    await notice.locator('button:has-text("Remove its data and continue")').click();
    await confirm.locator('button:has-text("Delete and continue")').click();
    await page.waitForSelector('[data-page="today"]');
    assert.deepEqual(await db.select('SELECT name FROM clients'), [{ name: "B's client" }]);
    assert.deepEqual([await count('sync_outbox'), await owner()], [0, [emailB]]);
    assert.equal(await signedInHere(page), true);
    assert.deepEqual(await backendClients(emailA), ['Made before sign-in']);
    assert.deepEqual(await backendClients(emailB), ["B's client"]);
    await context.close();
  });

  test('a sign-up meets the same notice, and its removal asks nothing when all is synced', async () => {
    const emailA = newEmail('owner-a');
    const emailC = newEmail('new-c');
    const sessionA = await signUp(standin, emailA, PASSWORD);
    await db.execute('INSERT INTO data_owner (id, user_id, email) VALUES (1, $1, $2)', [sessionA.user.id, emailA]);
    await db.execute("INSERT INTO goals (id, title) VALUES ($1, 'Synced goal')", [crypto.randomUUID()]);
    const { page, context } = await desktopPage();
    await page.goto(host.url + '/authenticate/signup');
    await fillFields(page, { '#email': emailC, '#password': PASSWORD, '#confirmPassword': PASSWORD });
    await page.click('button:has-text("Create account")');
    const notice = page.locator('[data-other-account]');
    await notice.waitFor();
    assert.match(await notice.innerText(), new RegExp(`belongs to ${escaped(emailA)}\\. All of its changes are synced\\.[\\s\\S]*Sign in as that account to keep its data,`));
    assert.equal(await signedInHere(page), false);
    await notice.locator(`button:has-text("Sign in as ${emailA}")`).click();
    await page.waitForSelector('[data-page="login"]');
    assert.equal(await page.inputValue('#email'), emailA);

    await page.goto(host.url + '/authenticate/signup');
    await fillFields(page, { '#email': newEmail('new-d'), '#password': PASSWORD, '#confirmPassword': PASSWORD });
    await page.click('button:has-text("Create account")');
    await notice.locator('button:has-text("Remove its data and continue")').click();
    await page.waitForSelector('[data-page="today"]');
    assert.deepEqual([await count('goals'), await signedInHere(page)], [0, true]);
    assert.match((await owner())[0], /^new-d-/);
    await context.close();
  });

  /** The data is A's: a client A has pushed and one it has not (with its pending entry). */
  async function ownedByA(emailA) {
    const sessionA = await signUp(standin, emailA, PASSWORD);
    await db.execute('INSERT INTO data_owner (id, user_id, email) VALUES (1, $1, $2)', [sessionA.user.id, emailA]);
    await db.execute("INSERT INTO clients (id, name) VALUES ($1, 'Pushed by A')", [crypto.randomUUID()]);
    await addClient('Not yet pushed by A');
    return sessionA;
  }
  const localState = async () => ({
    clients: (await db.select('SELECT name FROM clients ORDER BY name')).map((c) => c.name),
    outbox: await db.select('SELECT record_id, op, payload, synced_at FROM sync_outbox ORDER BY rowid'),
    owner: await owner(),
  });
  const unavailable = (route) => route.fulfill({ status: 503, contentType: 'application/json', body: '{"message":"unavailable"}' });
  const rateLimited = (route) => route.fulfill({ status: 429, contentType: 'application/json', body: '{"msg":"Request rate limit reached"}' });
  const signOutFails = [
    ['no network', (route) => route.abort('internetdisconnected')],
    ['the backend answering 503', unavailable],
  ];

  for (const [why, failSignOut] of signOutFails) {
    test(`a sign-in over another account's data while the sign-out fails (${why}) leaves nobody signed in and the data as it was`, async () => {
      const emailA = newEmail('owner-a');
      const emailB = newEmail('other-b');
      const sessionB = await signUp(standin, emailB, PASSWORD);
      await restInsert(standin, sessionB, 'clients', [{ id: crypto.randomUUID(), name: "B's client" }]);
      await ownedByA(emailA);
      const before = await localState();
      const { page, context, backendCalls } = await desktopPage();
      await page.route('http://backend.invalid/auth/v1/logout**', failSignOut);

      await page.goto(host.url + '/authenticate/login');
      await signInOnPage(page, emailB);
      await page.locator('[data-other-account]').waitFor();
      assert.equal(await signedInHere(page), false);

      // After a reload nobody is signed in, and nothing of A's has moved.
      await page.goto(host.url + '/settings');
      await page.waitForSelector('[data-local-only], section[aria-label="Account"]');
      assert.equal(await page.locator('[data-local-only]').count(), 1);
      assert.deepEqual(await localState(), before);
      assert.deepEqual(backendCalls.filter((c) => c.includes('/rest/v1/')), []);

      // A's next sync sends A's change and nothing of B's.
      await page.goto(host.url + '/authenticate/login');
      await signInOnPage(page, emailA);
      await page.waitForSelector('[data-page="today"]');
      await page.goto(host.url + '/settings');
      await page.waitForSelector('text=1 pending change.');
      await page.locator('[data-sync-panel] button').click();
      await page.waitForSelector('text=Sync complete.');
      assert.deepEqual(await backendClients(emailA), ['Not yet pushed by A']);
      assert.deepEqual(await backendClients(emailB), ["B's client"]);
      assert.deepEqual((await localState()).clients, ['Not yet pushed by A', 'Pushed by A']);
      await context.close();
    });
  }

  const pendingCases = [
    ['with a change of A never pushed', async () => {}],
    ['with every change of A pushed', () => db.execute("UPDATE sync_outbox SET synced_at = datetime('now')")],
  ];
  for (const [which, arrange] of pendingCases) {
    test(`an account signed in over another account's data logs out without pushing, asking or deleting (${which})`, async () => {
      const emailA = newEmail('owner-a');
      await ownedByA(emailA);
      await arrange();
      const before = await localState();
      const { page, context, email: emailB, backendCalls } = await signedInPage();
      await page.goto(host.url + '/settings');
      await page.waitForSelector('button:has-text("Log out")');
      await page.click('button:has-text("Log out")');
      await page.waitForSelector('[data-page="today"], [data-unsynced-confirm]');
      assert.equal(await page.locator('[data-unsynced-confirm]').count(), 0);
      assert.equal(await signedInHere(page), false);
      assert.deepEqual(await localState(), before);
      // Only the settings page's own read of the profile went to the backend's tables.
      assert.deepEqual(backendCalls.filter((c) => c.includes('/rest/v1/') && c !== 'GET /rest/v1/users'), []);
      assert.deepEqual(await backendClients(emailB), []);
      await context.close();
    });
  }

  // Whose data this is cannot be told: the owner cannot be read, or the account just signed in.
  const userUnreadable = (page) => page.route('http://backend.invalid/auth/v1/user', (route) =>
    route.request().method() === 'GET' ? unavailable(route) : route.fallback());
  const ownerUnreadable = async (page) => (await failStatements(page, host, (query) => query.includes('data_owner'), 'database is locked')).release();
  const signUpOnPage = async (page, email) => {
    await fillFields(page, { '#email': email, '#password': PASSWORD, '#confirmPassword': PASSWORD });
    await page.click('button:has-text("Create account")');
  };
  const unknownOwnerCases = [
    ['the owner cannot be read at sign-in', 'login', ownerUnreadable],
    ['the account cannot be read after sign-in', 'login', userUnreadable],
    ['the account cannot be read after sign-up', 'signup', userUnreadable],
  ];
  for (const [why, pageName, breakIt] of unknownOwnerCases) {
    test(`the sign-in does not go on when ${why}, and the page says so`, async () => {
      const email = newEmail('unknown-owner');
      if (pageName === 'login') await signUp(standin, email, PASSWORD);
      await addClient('Made before sign-in');
      const before = await localState();
      const { page, context, backendCalls } = await desktopPage();
      await page.goto(host.url + `/authenticate/${pageName}`);
      await breakIt(page);
      await (pageName === 'login' ? signInOnPage(page, email) : signUpOnPage(page, email));
      const alert = page.locator(`[data-page="${pageName}"] form [role="alert"]`);
      await alert.waitFor();
      assert.equal(await alert.innerText(), 'Could not check whose data is on this computer, so the sign-in did not go on. Try again.');
      assert.equal(await signedInHere(page), false);
      assert.deepEqual(backendCalls.filter((c) => c.includes('/rest/v1/')), []);
      await page.goto(host.url + '/settings');
      await page.waitForSelector('[data-local-only], section[aria-label="Account"]');
      assert.equal(await page.locator('[data-local-only]').count(), 1);
      assert.deepEqual(await localState(), before);
      await context.close();
    });
  }

  test('after a removal whose sign-in again fails, the page no longer says the data is there', async () => {
    const emailA = newEmail('owner-a');
    const emailB = newEmail('other-b');
    await signUp(standin, emailB, PASSWORD);
    await ownedByA(emailA);
    await db.execute("UPDATE sync_outbox SET synced_at = datetime('now')");
    const { page, context } = await desktopPage();
    await page.goto(host.url + '/authenticate/login');
    await signInOnPage(page, emailB);
    const notice = page.locator('[data-other-account]');
    await notice.waitFor();
    await page.route('http://backend.invalid/auth/v1/token**', rateLimited);
    await notice.locator('button:has-text("Remove its data and continue")').click();
    await notice.waitFor({ state: 'detached' });
    const alert = page.locator('[data-page="login"] form [role="alert"]');
    assert.equal(
      await alert.innerText(),
      "The other account's data was removed from this computer, but signing in again failed (Request rate limit reached). Sign in once more.",
    );
    assert.deepEqual(await localState(), { clients: [], outbox: [], owner: [] });
    assert.equal(await signedInHere(page), false);

    // Signing in once more takes the emptied data over.
    await page.unroute('http://backend.invalid/auth/v1/token**');
    await page.fill('#password', PASSWORD);
    await page.click('button[type="submit"]:has-text("Sign in")');
    await page.waitForSelector('[data-page="today"]');
    assert.deepEqual(await owner(), [emailB]);
    await context.close();
  });
});

describe('in a browser', () => {
  test('a sign-in reloads at "/" at once, without the waiting view', async () => {
    const email = newEmail('browser-signin');
    await signUp(standin, email, PASSWORD);
    const context = await browser.newContext();
    const page = await context.newPage();
    await routeBackend(page, standin);
    await page.addInitScript(() => {
      new MutationObserver(() => {
        if (document.querySelector('[data-syncing]')) sessionStorage.setItem('saw-waiting-view', '1');
      }).observe(document, { childList: true, subtree: true });
    });
    await page.goto(host.url + '/authenticate/login');
    assert.equal(await page.locator('button:has-text("Back to app")').count(), 0);
    await page.fill('#email', email);
    await page.fill('#password', PASSWORD);
    await page.click('button:has-text("Sign in")');
    await page.waitForSelector('[data-page="today"]');
    assert.equal(new URL(page.url()).pathname, '/');
    assert.equal(await page.evaluate(() => sessionStorage.getItem('saw-waiting-view')), null);
    await context.close();
  });

  test('the signed-in settings page has the sync group without a panel', async () => {
    const session = await signUp(standin, newEmail('browser'), PASSWORD);
    const context = await browser.newContext();
    const page = await context.newPage();
    await routeBackend(page, standin);
    await startSignedIn(page, session);
    await page.goto(host.url + '/settings');
    await page.waitForSelector('text=Cloud Sync');
    assert.match(await page.locator('[data-page="settings"]').innerText(), /Cloud Sync\s+Push your local changes to the cloud\./);
    assert.equal(await page.locator('[data-sync-panel]').count(), 0);
    await context.close();
  });
});
