// The settings page in the real window: theme and palette buttons recolour the page in
// WebKit's own computed styles, and the choice outlives a reload of the window's page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { By, byText, click, find } from './support/page.mjs';
import { openWindow, screenshotFile } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

const look = (driver) =>
  driver.executeScript(() => {
    const body = getComputedStyle(document.body);
    return {
      dark: document.documentElement.classList.contains('dark'),
      background: body.backgroundColor,
      color: body.color,
      topBarBorder: getComputedStyle(document.querySelector('header')).borderBottomColor,
    };
  });

async function openSettings(driver) {
  await driver.get(new URL('/settings', await driver.getCurrentUrl()).href);
  await find(driver, By.css('[data-page="settings"]'));
}

test('settings: theme and palette recolour the page and survive a reload', async () => {
  const { driver } = window;
  await openSettings(driver);
  assert.deepEqual(await look(driver), { dark: false, background: 'rgb(230, 230, 230)', color: 'rgb(44, 44, 44)', topBarBorder: 'rgb(115, 115, 115)' });
  await click(driver, byText('button', 'Dark'));
  await click(driver, byText('button', 'Ocean'));
  const ocean = { dark: true, background: 'rgb(11, 18, 33)', color: 'rgb(226, 232, 240)', topBarBorder: 'rgb(14, 165, 233)' };
  await driver.wait(async () => (await look(driver)).topBarBorder === ocean.topBarBorder, 10_000);
  assert.deepEqual(await look(driver), ocean);
  await openSettings(driver);
  assert.deepEqual(await look(driver), ocean);
  // The X server's whole screen, kept for a look at the real window.
  execFileSync('import', ['-window', 'root', screenshotFile]);
});
