// The interface as a plain browser page in two tabs of one browser (one browser
// context: one page storage, so one stored sign-in), against the backend stand-in.
// What one tab does is done to the other: another account signed in, the sign-in
// renewed by both at once, a day finished. A page acts only for the account it
// shows, both tabs stay signed in through a renewal, and a locked day stays locked;
// the stand-in's rows tell.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import { consoleLines } from './support/browser.mjs';
import { eventually } from './support/eventually.mjs';
import { fillFields } from './support/forms.mjs';
import { restInsert, restSelect, routeBackend, SESSION_KEY, signIn, signUp, startStandinRig } from './support/hostedPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'Europe/Berlin';
const DAY = '2026-06-10';
const NEXT = '2026-06-11';
const PASSWORD = 'pass-word-1';
const day = (key) => storedDay(key, ZONE);

let rig;
let server;
let standin;
let browser;
before(async () => {
  // The test host only serves the built files; the pages get no desktop bridge.
  rig = await startStandinRig();
  ({ server, standin, browser } = rig);
});
after(() => rig?.close());

const newEmail = (name) => `${name}-${randomUUID().slice(0, 8)}@example.test`;

async function account(name) {
  const email = newEmail(name);
  const session = await signUp(standin, email, PASSWORD);
  return { email, session, id: session.user.id };
}

/**
 * Two tabs of one browser, both signed in with `session` (stored once, as a sign-in
 * does, and shared by both), in Berlin at 18:00 of DAY, each at `path`.
 */
async function openTabs(session, path = '/') {
  const context = await browser.newContext({ timezoneId: ZONE, viewport: { width: 1280, height: 800 } });
  await context.clock.install({ time: zonedInstant(DAY, '18:00', ZONE) });
  await context.addInitScript(
    ([key, value]) => {
      if (localStorage.getItem('test-signed-in') === null) {
        localStorage.setItem('test-signed-in', '1');
        localStorage.setItem(key, value);
      }
    },
    [SESSION_KEY, JSON.stringify(session)],
  );
  const tabs = [];
  for (const name of ['A', 'B']) {
    const page = await context.newPage();
    await page.route(`${server.url}/__vantrel/**`, (route) => route.abort());
    await routeBackend(page, standin);
    page.errors = consoleLines(page, 'error');
    await page.goto(server.url + path);
    await page.waitForSelector('header');
    tabs.push(page);
  }
  return { context, a: tabs[0], b: tabs[1] };
}

/** Coming back to a tab, as a real tab switch tells the page (a headless tab gets neither on its own). */
const comeBack = (page) =>
  page.evaluate(() => {
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('focus'));
  });

/** Records, from now on, whether any of `texts` is ever shown on the page. */
const watchTexts = (page, texts) =>
  page.evaluate((watched) => {
    window.__seen = [];
    const look = () => {
      const shown = document.body?.textContent ?? '';
      for (const text of watched) if (shown.includes(text) && !window.__seen.includes(text)) window.__seen.push(text);
    };
    new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
    look();
  }, texts);
const textsSeen = (page) => page.evaluate(() => window.__seen);

/** Logs out in `page` from its settings, and, unless `to` is null, signs in there as `to`. */
async function switchAccount(page, to) {
  await page.goto(server.url + '/settings');
  await page.click('button:has-text("Log out")');
  await page.waitForSelector('button:has-text("Sign in")');
  if (to === null) return;
  await page.fill('#email', to.email);
  await page.fill('#password', PASSWORD);
  await page.click('button:has-text("Sign in")');
  await page.waitForSelector('[data-page="today"]');
}

// Read as the stand-in's owner: a sign-out in a tab ends every session of its account.
const row = async (sql, who) => (await standin.query(sql, [who.id]))[0];
const profile = (who) => row('SELECT name, "lastName", "companyName" FROM public.users WHERE id = $1', who);
const newEmailOf = async (who) => (await row('SELECT new_email FROM auth.users WHERE id = $1', who)).new_email;
const tasksOf = (who) => standin.query('SELECT title, completed FROM public.tasks WHERE user_id = $1 ORDER BY title', [who.id]);
const passwordWorks = async (who, password) => {
  try {
    await signIn(standin, who.email, password);
    return true;
  } catch {
    return false;
  }
};

describe('another account signed in in the other tab', () => {
  // Each case: where tab B stands, what it types before tab A changes the account,
  // and what it sends after; then what B shows and what the stand-in holds.
  const cases = [
    {
      name: 'the profile, typed before the switch and saved after it',
      path: '/settings',
      async type(page) {
        await page.fill('#name', 'Xavier');
        await page.fill('#companyName', 'X Ltd');
      },
      send: (page) => page.click('button:has-text("Save Changes")'),
      async shown(page) {
        await page.waitForSelector('button:has-text("Error!")');
      },
      async stored(x, y) {
        assert.deepEqual(await profile(y), { name: null, lastName: null, companyName: null });
        assert.deepEqual(await profile(x), { name: null, lastName: null, companyName: null });
      },
    },
    {
      name: 'the password, with the same current password on both accounts',
      path: '/settings',
      async type(page) {
        await page.click('button:has-text("Change password")');
        await fillFields(page, { '#currentPassword': PASSWORD, '#newPassword': 'other-word-2', '#confirmPassword': 'other-word-2' });
      },
      send: (page) => page.click('button:has-text("Update Password")'),
      async shown(page, y) {
        await page.waitForSelector(`[role="dialog"] :text("Not sent: another tab signed in as ${y.email}.")`);
      },
      async stored(x, y) {
        assert.equal(await passwordWorks(y, PASSWORD), true);
        assert.equal(await passwordWorks(x, PASSWORD), true);
        assert.equal(await passwordWorks(y, 'other-word-2'), false);
      },
    },
    {
      name: 'the e-mail address',
      path: '/settings',
      async type(page, x) {
        await page.click('button:has-text("Change email")');
        await page.waitForSelector(`[role="dialog"] :text("Currently signed in as ${x.email}")`);
        await fillFields(page, { '#newEmail': 'moved@example.test', '#confirmEmail': 'moved@example.test' });
      },
      send: (page) => page.click('button:has-text("Send Confirmation")'),
      async shown(page, y) {
        await page.waitForSelector(`[role="dialog"] :text("Not sent: another tab signed in as ${y.email}.")`);
      },
      async stored(x, y) {
        assert.equal(await newEmailOf(y), null);
        assert.equal(await newEmailOf(x), null);
      },
    },
    {
      name: "a task added to the day it showed, and a tick of that day's task",
      path: '/',
      async type(page) {
        await page.waitForSelector('li[aria-label="X task"]');
        await page.click('button:has-text("Add Standalone Task")');
        await page.fill('#add-task-title', 'Typed for X');
      },
      async send(page) {
        await page.press('#add-task-title', 'Enter');
        await page.waitForSelector('[role="dialog"] button:has-text("Error!")');
        await page.click('[role="dialog"] [aria-label="Close"]');
        await page.click('li[aria-label="X task"] [role="checkbox"]');
      },
      async shown(page) {
        await page.waitForSelector('[role="alert"]:has-text("The change was not saved.")');
      },
      async stored(x, y) {
        assert.deepEqual(await tasksOf(y), [{ title: 'Y task', completed: false }]);
        assert.deepEqual(await tasksOf(x), [{ title: 'X task', completed: false }]);
      },
    },
  ];

  for (const c of cases) {
    test(c.name, async () => {
      const [x, y] = [await account('x'), await account('y')];
      await restInsert(standin, x.session, 'tasks', [{ id: randomUUID(), title: 'X task', date: day(DAY), position: 0 }]);
      await restInsert(standin, y.session, 'tasks', [{ id: randomUUID(), title: 'Y task', date: day(DAY), position: 0 }]);
      const { context, a, b } = await openTabs(x.session, c.path);
      await c.type(b, x);
      await switchAccount(a, y);
      await watchTexts(b, ['Success!']);
      await comeBack(b);
      await c.send(b);
      await c.shown(b, y);
      // The page tells why, and keeps what was typed until the user goes on.
      const notice = b.locator('[data-account-changed="other"]');
      await notice.waitFor();
      assert.equal(
        (await notice.innerText()).replace(/\s+/g, ' ').trim(),
        `Another tab signed in as ${y.email}. This page shows ${x.email}'s data and saves nothing more for it; what you typed stays here until you go on. Continue as ${y.email}`,
      );
      assert.deepEqual(await textsSeen(b), []);
      await c.stored(x, y);
      // The page's failures are logged; each is the refusal.
      assert.deepEqual(b.errors.filter((line) => !line.includes(`Not sent: another tab signed in as ${y.email}.`)), []);

      // Going on shows the account signed in now, in the tab's own place.
      await b.click(`button:has-text("Continue as ${y.email}")`);
      await b.waitForSelector('[data-account-changed]', { state: 'detached' });
      if (c.path === '/') await b.waitForSelector('li[aria-label="Y task"]');
      else await b.waitForSelector(`text=${y.email}`);
      await context.close();
    });
  }

  test('signed out in the other tab: the page says so, sends nothing, and goes on to the sign-in page', async () => {
    const x = await account('gone');
    const { context, a, b } = await openTabs(x.session, '/');
    await b.click('button:has-text("Add Standalone Task")');
    await b.fill('#add-task-title', 'Typed before the sign-out');
    await switchAccount(a, null);
    await comeBack(b);
    await b.press('#add-task-title', 'Enter');
    await b.waitForSelector('[role="dialog"] button:has-text("Error!")');
    await b.waitForSelector('[data-account-changed="ended"]:has-text("You are no longer signed in. This page shows")');
    assert.equal(await b.inputValue('#add-task-title'), 'Typed before the sign-out');
    assert.deepEqual(await tasksOf(x), []);
    await b.click('[data-account-changed] button:has-text("Sign in")');
    await b.waitForSelector('h1:has-text("Welcome back")');
    await context.close();
  });
});

test('two tabs renewing the expired sign-in at the same moment both stay signed in and both save', async () => {
  const x = await account('renew');
  const { context, a, b } = await openTabs(x.session, '/');
  const rounds = 20;
  for (let round = 0; round < rounds; round += 1) {
    for (const [page, name] of [[a, 'A'], [b, 'B']]) {
      await page.click('button:has-text("Add Standalone Task")');
      await page.fill('#add-task-title', `${name} ${round}`);
    }
    // The access token runs out for both tabs at once: the next call of each renews.
    await a.evaluate((key) => {
      const session = JSON.parse(localStorage.getItem(key));
      localStorage.setItem(key, JSON.stringify({ ...session, expires_at: Math.floor(Date.now() / 1000) - 10 }));
    }, SESSION_KEY);
    await Promise.all([a.press('#add-task-title', 'Enter'), b.press('#add-task-title', 'Enter')]);
    for (const [page, name] of [[a, 'A'], [b, 'B']]) {
      await page.waitForSelector(`li[aria-label="${name} ${round}"]`);
      await page.waitForSelector('[role="dialog"]', { state: 'detached' });
    }
  }
  const stored = await restSelect(standin, x.session, 'tasks', 'select=title');
  assert.equal(stored.length, 2 * rounds);
  for (const page of [a, b]) {
    await comeBack(page);
    assert.equal(await page.locator('[data-account-changed]').count(), 0);
    assert.notEqual(await page.evaluate((key) => localStorage.getItem(key), SESSION_KEY), null);
    assert.deepEqual(page.errors, []);
  }
  await context.close();
});

describe('the review of one day in both tabs', () => {
  async function reviewDay() {
    const x = await account('review');
    const ids = { t1: randomUUID(), t2: randomUUID(), t3: randomUUID() };
    await restInsert(standin, x.session, 'tasks', [
      { id: ids.t1, title: 'T1', date: day(DAY), position: 0 },
      { id: ids.t2, title: 'T2', date: day(DAY), position: 1 },
      { id: ids.t3, title: 'T3', date: day(DAY), position: 2 },
    ]);
    const dates = async () =>
      Object.fromEntries((await restSelect(standin, x.session, 'tasks', 'select=title,date')).map((t) => [t.title, t.date]));
    const reviews = () => restSelect(standin, x.session, 'day_reviews', 'select=date,note');
    return { x, ids, dates, reviews };
  }

  /** Moves a card of the transfer board to the other column by keyboard. */
  async function carry(page, id, key) {
    await page.focus(`[data-column] [data-task-id="${id}"]`);
    await page.keyboard.press('Space');
    await page.keyboard.press(key);
    await page.keyboard.press('Space');
    await page.waitForSelector(`[data-column="${key === 'ArrowRight' ? 'tomorrow' : 'today'}"] [data-task-id="${id}"]`);
  }

  /** Confirms the finish; after a failed one the button still reads "Error!". */
  async function pressFinish(page, label = 'Mark Day as Completed') {
    await page.click('button:has-text("Lock & Finish Day")');
    await page.click(`[data-finish-dialog] button:has-text("${label}")`);
  }

  test('a stale review page over a day the other tab locked moves nothing and shows the day locked', async () => {
    const { x, ids, dates, reviews } = await reviewDay();
    const { context, a, b } = await openTabs(x.session, `/calendar/${DAY}/review`);
    for (const page of [a, b]) await page.waitForSelector(`[data-transfer-board] [data-task-id="${ids.t3}"]`);
    await carry(a, ids.t1, 'ArrowRight');
    await a.fill('#review-note', 'Done in A');
    await pressFinish(a);
    await a.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');

    await carry(b, ids.t3, 'ArrowRight');
    await b.fill('#review-note', 'Typed in B');
    await pressFinish(b);
    await b.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');
    assert.equal(new URL(b.url()).pathname, `/calendar/${DAY}`);
    assert.deepEqual(await dates(), { T1: day(NEXT), T2: day(DAY), T3: day(DAY) });
    assert.deepEqual(await reviews(), [{ date: day(DAY), note: 'Done in A' }]);
    await context.close();
  });

  test('a retry after a failed finish stores the board as it stands at the retry', async () => {
    const { x, ids, dates, reviews } = await reviewDay();
    const { context, a } = await openTabs(x.session, `/calendar/${DAY}/review`);
    await a.waitForSelector(`[data-transfer-board] [data-task-id="${ids.t3}"]`);
    // The first move of T1 to the next day is refused, as a failed network would.
    let refusals = 0;
    await a.route(
      (url) => url.pathname === '/rest/v1/tasks' && url.searchParams.get('id') === `eq.${ids.t1}`,
      (route) => (route.request().method() === 'PATCH' && refusals++ === 0 ? route.abort() : route.fallback()),
    );
    // A card carried over lands at the top of the column.
    await carry(a, ids.t1, 'ArrowRight');
    await carry(a, ids.t2, 'ArrowRight');
    const column = (name) => a.$$eval(`[data-column="${name}"] [data-task-id]`, (cards) => cards.map((c) => c.dataset.taskId));
    assert.deepEqual(await column('tomorrow'), [ids.t2, ids.t1]);
    await pressFinish(a);
    await a.waitForSelector('[data-finish-dialog] button:has-text("Error!")');
    assert.deepEqual(await dates(), { T1: day(DAY), T2: day(NEXT), T3: day(DAY) });

    // A change of mind: T2 stays after all.
    await a.click('[data-finish-dialog] button:has-text("Cancel")');
    await carry(a, ids.t2, 'ArrowLeft');
    await pressFinish(a, 'Error!');
    await a.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');
    assert.deepEqual(await dates(), { T1: day(NEXT), T2: day(DAY), T3: day(DAY) });
    assert.deepEqual(await reviews(), [{ date: day(DAY), note: null }]);
    await a.waitForSelector('[data-page="day"] :text("T2")');
    assert.equal(await a.locator('[data-page="day"] :text("T1")').count(), 0);
    await context.close();
  });
});

test('control: two tabs of one account, a rename in one and a tick in the other, both stored', async () => {
  const x = await account('both');
  const [renamed, ticked] = [randomUUID(), randomUUID()];
  await restInsert(standin, x.session, 'tasks', [
    { id: renamed, title: 'Draft', date: day(DAY), position: 0 },
    { id: ticked, title: 'Call', date: day(DAY), position: 1 },
  ]);
  const { context, a, b } = await openTabs(x.session, '/');
  await a.click('li[aria-label="Draft"]');
  await a.fill('[role="dialog"] [name="title"]', 'Final');
  await comeBack(b);
  await b.click('li[aria-label="Call"] [role="checkbox"]');
  await a.click('[role="dialog"] button:has-text("Save Changes")');
  await a.waitForSelector('li[aria-label="Final"]');
  await eventually(
    () => restSelect(standin, x.session, 'tasks', 'select=title,completed&order=position.asc'),
    [
      { title: 'Final', completed: false },
      { title: 'Call', completed: true },
    ],
  );
  for (const page of [a, b]) assert.equal(await page.locator('[data-account-changed]').count(), 0);
  await context.close();
});
