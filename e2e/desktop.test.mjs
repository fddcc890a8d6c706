// The built interface inside the desktop host's serving and bridge
// (vantrel-testhost), in headless Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openDesktopPage, startDesktopHost } from './support/app.mjs';
import { consoleLines, launchBrowser } from './support/browser.mjs';

let host;
let browser;
before(async () => {
  host = await startDesktopHost();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await host?.stop();
});

const activeLinks = (page) =>
  page.$$eval('nav a[aria-current="page"]', (links) => links.map((link) => link.textContent.trim()));
const shownPage = (page) => page.getAttribute('[data-page]', 'data-page');

describe('routes and navigation', () => {
  for (const { path, page: expected, active } of [
    { path: '/', page: 'today', active: ['Today'] },
    { path: '/GOALS/', page: 'goals', active: ['Goals'] },
    { path: '/calendar/2026-06-15/review', page: 'review', active: ['Calendar'] },
    { path: '/Calendar/2026-06-15', page: 'day', active: ['Calendar'] },
    { path: '/settings', page: 'settings', active: [] },
  ]) {
    test(`${path} shows the ${expected} page in the frame`, async () => {
      const { page, context } = await openDesktopPage(browser, host);
      await page.goto(host.url + path);
      await page.waitForSelector(`[data-page="${expected}"]`);
      assert.deepEqual(await activeLinks(page), active);
      assert.equal(await page.locator('header nav a').count(), 5);
      await context.close();
    });
  }

  test('a link of the top bar navigates within the page', async () => {
    const { page, context } = await openDesktopPage(browser, host);
    await page.goto(host.url + '/');
    await page.waitForSelector('[data-page="today"]');
    await page.evaluate(() => (window.sameLoad = true));
    await page.click('nav a:has-text("Projects")');
    await page.waitForSelector('[data-page="projects"]');
    assert.equal(new URL(page.url()).pathname, '/projects');
    assert.equal(await page.evaluate(() => window.sameLoad), true);
    assert.deepEqual(await activeLinks(page), ['Projects']);
    await context.close();
  });

  test('an unknown path shows the not-found page under the top bar; its link loads the interface afresh', async () => {
    const { page, context } = await openDesktopPage(browser, host);
    await page.goto(host.url + '/no/such/page');
    await page.waitForSelector('text=404 - Page Not Found');
    assert.equal(await page.locator('header nav').count(), 1);
    await page.evaluate(() => (window.sameLoad = true));
    await page.click('text=Go back to the home page');
    await page.waitForSelector('[data-page="today"]');
    assert.equal(new URL(page.url()).pathname, '/');
    assert.equal(await page.evaluate(() => window.sameLoad), undefined);
    await context.close();
  });

  test('the account pages stand outside the frame, and no sign-in is asked for', async () => {
    const { page, context } = await openDesktopPage(browser, host);
    await page.goto(host.url + '/authenticate/login');
    await page.waitForSelector('[data-page="login"]');
    assert.equal(await page.locator('header').count(), 0);
    await page.goto(host.url + '/goals');
    await page.waitForSelector('[data-page="goals"]');
    await page.click('button[aria-label="Open user menu"]');
    const menu = page.locator('[role="menu"]');
    assert.match(await menu.innerText(), /Not signed in\s+Local Only/);
    await page.click('[role="menuitem"]:has-text("Settings")');
    await page.waitForSelector('[data-page="settings"]');
    assert.equal(await menu.count(), 0);
    await context.close();
  });
});

describe('update check at start', () => {
  const update = { rid: 3, currentVersion: '0.1.0', version: '0.2.0', date: '2026-12-01T10:00:00Z', body: 'Faster calendar', rawJson: {} };

  test('downloads with progress lines, installs and restarts, without a word to the user', async () => {
    const events = [
      { event: 'Started', data: { contentLength: 3000 } },
      { event: 'Progress', data: { chunkLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 2000 } },
      { event: 'Finished' },
    ];
    const { page, context, hostCalls, restart } = await openDesktopPage(browser, host, { updater: { check: update, events } });
    const info = consoleLines(page, 'info');
    const installed = page.waitForEvent('console', (message) => message.text() === 'update installed');
    let dialogs = 0;
    page.on('dialog', () => (dialogs += 1));
    await page.goto(host.url + '/');
    await Promise.all([installed, restart]);
    assert.deepEqual(info, [
      'found update 0.2.0 from 2026-12-01T10:00:00Z with notes Faster calendar',
      'started downloading 3000 bytes',
      'downloaded 1000 from 3000',
      'downloaded 3000 from 3000',
      'download finished',
      'update installed',
    ]);
    assert.deepEqual(hostCalls.map((call) => call.cmd), ['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart']);
    assert.deepEqual(hostCalls[0].args, {});
    assert.equal(hostCalls[1].args.rid, 3);
    assert.equal(dialogs, 0);
    await page.waitForSelector('[data-page="today"]');
    await context.close();
  });

  for (const { name, updater, calls } of [
    { name: 'the check', updater: { check: { fail: 'error sending request for url' } }, calls: ['plugin:updater|check'] },
    { name: 'the signature check', updater: { check: update, install: { fail: 'The signature verification failed' } }, calls: ['plugin:updater|check', 'plugin:updater|download_and_install'] },
  ]) {
    test(`a failure of ${name} ends the check there and the interface works on`, async () => {
      const { page, context, hostCalls } = await openDesktopPage(browser, host, { updater });
      const failureText = updater.install?.fail ?? updater.check.fail;
      const unhandled = page.waitForEvent('pageerror', (error) => String(error.message ?? error).includes(failureText));
      await page.goto(host.url + '/');
      await unhandled;
      assert.deepEqual(hostCalls.map((call) => call.cmd), calls);
      await page.click('nav a:has-text("Goals")');
      await page.waitForSelector('[data-page="goals"]');
      await context.close();
    });
  }
});

describe('appearance', () => {
  const look = (page) =>
    page.evaluate(() => {
      const body = getComputedStyle(document.body);
      return {
        dark: document.documentElement.classList.contains('dark'),
        background: body.backgroundColor,
        color: body.color,
        topBarBorder: getComputedStyle(document.querySelector('header')).borderBottomColor,
        font: body.fontFamily,
      };
    });

  test('theme, palette and font recolour and re-letter the page at once, and survive a reload', async () => {
    const { page, context } = await openDesktopPage(browser, host);
    await page.goto(host.url + '/settings');
    await page.waitForSelector('[data-page="settings"]');
    assert.deepEqual(await look(page), { dark: false, background: 'rgb(230, 230, 230)', color: 'rgb(44, 44, 44)', topBarBorder: 'rgb(115, 115, 115)', font: 'Poppins, sans-serif' });

    await page.click('button:has-text("Dark")');
    await page.click('button:has-text("Ocean")');
    await page.click('button:has-text("JetBrains Mono")');
    assert.deepEqual(await look(page), { dark: true, background: 'rgb(11, 18, 33)', color: 'rgb(226, 232, 240)', topBarBorder: 'rgb(14, 165, 233)', font: '"JetBrains Mono Variable", monospace' });
    // The face comes from the interface's own files.
    const loaded = await page.evaluate(async () => (await document.fonts.load('16px "JetBrains Mono Variable"')).length);
    assert.ok(loaded > 0);

    await page.reload();
    await page.waitForSelector('[data-page="settings"]');
    assert.deepEqual(await look(page), { dark: true, background: 'rgb(11, 18, 33)', color: 'rgb(226, 232, 240)', topBarBorder: 'rgb(14, 165, 233)', font: '"JetBrains Mono Variable", monospace' });
    assert.deepEqual(
      await page.evaluate(() => ['vantrel-theme', 'vantrel-palette', 'vantrel-font'].map((key) => localStorage.getItem(key))),
      ['dark', 'ocean', 'JetBrains Mono'],
    );
    await context.close();
  });

  test('"System" follows a live change of the system colour scheme', async () => {
    const { page, context } = await openDesktopPage(browser, host, { colorScheme: 'light' });
    await page.goto(host.url + '/settings');
    await page.waitForSelector('[data-page="settings"]');
    await page.click('button:has-text("Mocha Latte")');
    assert.equal((await look(page)).dark, false);
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
    assert.equal((await look(page)).topBarBorder, 'rgb(249, 226, 175)');
    await page.emulateMedia({ colorScheme: 'light' });
    await page.waitForFunction(() => !document.documentElement.classList.contains('dark'));
    assert.equal((await look(page)).topBarBorder, 'rgb(223, 142, 29)');
    await context.close();
  });

  test('stored values that are no options fall back to the defaults', async () => {
    const { page, context } = await openDesktopPage(browser, host, { colorScheme: 'dark' });
    await page.addInitScript(() => {
      localStorage.setItem('vantrel-theme', 'sepia');
      localStorage.setItem('vantrel-palette', 'neon');
      localStorage.setItem('vantrel-font', 'Comic Sans');
    });
    await page.goto(host.url + '/');
    await page.waitForSelector('[data-page="today"]');
    assert.deepEqual(await look(page), { dark: true, background: 'rgb(26, 26, 26)', color: 'rgb(196, 196, 196)', topBarBorder: 'rgb(212, 212, 212)', font: 'Poppins, sans-serif' });
    await context.close();
  });
});

describe('floating panels', () => {
  test('the brand card flips below the word and stays inside a narrow window', async () => {
    const { page, context } = await openDesktopPage(browser, host, { viewport: { width: 420, height: 700 } });
    await page.goto(host.url + '/');
    const word = page.locator('.vantrel-easter-glow');
    await word.hover();
    const card = page.locator('[role="tooltip"]');
    await card.waitFor();
    assert.match(await card.innerText(), /Dictionary[\s\S]*vantrel[\s\S]*adjective/i);
    const wordBox = await word.boundingBox();
    const cardBox = await card.boundingBox();
    assert.ok(cardBox.y >= wordBox.y + wordBox.height, 'below the word');
    assert.ok(cardBox.x >= 12 && cardBox.x + cardBox.width <= 420 - 12, `inside the window: ${JSON.stringify(cardBox)}`);
    await page.keyboard.press('Escape');
    await card.waitFor({ state: 'detached' });
    await context.close();
  });
});
