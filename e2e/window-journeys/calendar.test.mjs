// The month calendar in the real window: open it, a month forward and back, open a day.
import { after, before, test } from 'node:test';
import { By, byLabel, click, find, go, WAIT_MS } from './support/page.mjs';
import { openWindow } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

test('calendar: a month forward and back, then a day opens', async () => {
  const { driver } = window;
  await go(driver, '/calendar');
  const title = async () => (await find(driver, By.css('h1'))).getText();
  const shows = (text) => driver.wait(async () => (await title()) === text, WAIT_MS, `waiting for ${text}`);
  const today = await (await find(driver, By.css('[data-today]'))).getAttribute('data-day');
  const month = (offset) => {
    const [year, monthIndex] = today.split('-').map(Number);
    return new Date(Date.UTC(year, monthIndex - 1 + offset, 1)).toLocaleString('en-US', { month: 'long', year: 'numeric', timeZone: 'UTC' });
  };
  await shows(month(0));
  await click(driver, byLabel('button', 'Next month'));
  await shows(month(1));
  await click(driver, byLabel('button', 'Previous month'));
  await shows(month(0));
  await click(driver, By.css(`[data-day="${today}"]`));
  await driver.wait(async () => new URL(await driver.getCurrentUrl()).pathname === `/calendar/${today}`, WAIT_MS);
});
