// The kit's dialog and floating panels on a test page of their own, in
// headless Chromium: Escape layering and panels that flip to stay in the window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from './support/browser.mjs';
import { kitPageDir } from './support/paths.mjs';
import { serveFolder } from './support/staticServer.mjs';

let server;
let browser;
before(async () => {
  server = await serveFolder(kitPageDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function kitPage(viewport = { width: 1024, height: 700 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(server.url + '/');
  await page.waitForSelector('text=Open dialog');
  return { page, context };
}

const dialogs = (page) => page.locator('[role="dialog"]').count();

test('Escape closes an open panel first and the dialog on the next press', async () => {
  const { page, context } = await kitPage();
  await page.click('text=Open dialog');
  await page.waitForSelector('[aria-modal="true"]');

  for (const open of [
    async () => page.click('button[aria-label="Due Date"]'),
    async () => page.click('button[aria-label="Filter by Goals"]'),
    async () => page.hover('text=Help'),
  ]) {
    await open();
    await page.waitForSelector('[aria-modal="true"] ~ [data-floating-ui-portal] *, [data-floating-ui-portal] > *');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('[data-floating-ui-portal] > *'));
    assert.equal(await page.locator('[aria-modal="true"]').count(), 1);
  }

  await page.keyboard.press('Escape');
  await page.waitForSelector('[aria-modal="true"]', { state: 'detached' });
  await context.close();
});

test('a day picked in the dialog closes only the panel; a click on the backdrop closes the dialog', async () => {
  const { page, context } = await kitPage();
  await page.click('text=Open dialog');
  await page.click('button[aria-label="Due Date"]');
  assert.equal(await dialogs(page), 2);
  await page.click('[role="dialog"] button:has-text("Today")');
  await page.waitForFunction(() => document.querySelectorAll('[role="dialog"]').length === 1);
  const values = JSON.parse(await page.textContent('[data-testid="values"]'));
  assert.match(values.date, /^\d{4}-\d{2}-\d{2}T\d{2}:00:00\.000Z$/);
  await page.mouse.click(5, 5);
  await page.waitForSelector('[aria-modal="true"]', { state: 'detached' });
  await context.close();
});

test('the date panel of a field at the bottom of the window opens above it, inside the window', async () => {
  const { page, context } = await kitPage({ width: 800, height: 600 });
  const trigger = page.locator('button[aria-label="Bottom Date"]');
  await trigger.click();
  const panel = page.locator('[role="dialog"]');
  await panel.waitFor();
  const triggerBox = await trigger.boundingBox();
  const panelBox = await panel.boundingBox();
  assert.ok(panelBox.y + panelBox.height <= triggerBox.y, `above the field: ${JSON.stringify({ triggerBox, panelBox })}`);
  assert.ok(panelBox.y >= 8 && panelBox.x >= 8 && panelBox.x + panelBox.width <= 800 - 8);
  await context.close();
});
