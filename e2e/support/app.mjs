// The built interface as the desktop program shows it: served by vantrel-testhost
// (the host's real asset serving, permission check and SQL bridge) with the
// command bridge on the page. The updater and process commands, which the test
// host does not carry, are answered from a script and recorded.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startTesthost } from '../../host/testhost/client.mjs';
import { launchBrowser } from './browser.mjs';
import { localDatabase } from './localDatabase.mjs';
import { testhostBinary } from './paths.mjs';

export async function startDesktopHost() {
  const dataDir = mkdtempSync(join(tmpdir(), 'vantrel-ui-e2e-'));
  const host = await startTesthost({ dataDir, binary: testhostBinary });
  return {
    ...host,
    /** The host's database file, for another program to open. */
    databaseFile: join(dataDir, 'vantrel.db'),
    async stop() {
      await host.stop();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/**
 * What the desktop tests run against: a test host, its database through the bridge,
 * and one browser; `close()` stops the browser and the host.
 */
export async function startDesktopRig() {
  const host = await startDesktopHost();
  const browser = await launchBrowser();
  return {
    host,
    db: localDatabase(host),
    browser,
    async close() {
      await browser.close();
      await host.stop();
    },
  };
}

const answer = (value, channels = []) => ({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: true, value, channels }) });
const failure = (error) => ({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: false, error, channels: [] }) });

/**
 * Opens a page of the desktop interface in a fresh browser context.
 * `updater`: { check (the reply, or { fail: text }), events (download events), install ({ fail } or nothing) }.
 * `timezoneId` and `now` (a date text or instant) fix the page's zone and clock.
 */
export async function openDesktopPage(browser, host, { updater = { check: null }, viewport, colorScheme = 'light', timezoneId, now } = {}) {
  const context = await browser.newContext({ viewport: viewport ?? { width: 1280, height: 800 }, colorScheme, ...(timezoneId ? { timezoneId } : {}) });
  const page = await context.newPage();
  // A fixed clock (timers keep running), so "today" is the same day on every run.
  if (now !== undefined) await page.clock.setFixedTime(now);
  await page.addInitScript({ content: host.initScript });
  const hostCalls = [];
  let restarted;
  const restart = new Promise((done) => (restarted = done));
  await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
    const { cmd, args } = JSON.parse(route.request().postData() ?? '{}');
    if (!cmd.startsWith('plugin:updater|') && !cmd.startsWith('plugin:process|')) return route.continue();
    hostCalls.push({ cmd, args });
    if (cmd === 'plugin:updater|check') {
      return route.fulfill(updater.check?.fail ? failure(updater.check.fail) : answer(updater.check));
    }
    if (cmd === 'plugin:updater|download_and_install') {
      if (updater.install?.fail) return route.fulfill(failure(updater.install.fail));
      const channel = Number(String(args.onEvent).replace('__CHANNEL__:', ''));
      return route.fulfill(answer(null, (updater.events ?? []).map((event) => [channel, event])));
    }
    if (cmd === 'plugin:process|restart') {
      restarted();
      return route.fulfill(answer(null));
    }
    return route.fulfill(failure(`Command ${cmd} not found`));
  });
  return { page, context, hostCalls, restart };
}
