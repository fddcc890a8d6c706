// The real window made small (600 × 500 for the page): the add and edit dialogs'
// titles, close marks and buttons can be brought into view and used, and the top bar
// keeps its links and the user menu, the one way to Settings, inside the window.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { By, byLabel, byText, click, find, gone, replaceText, WAIT_MS } from './support/page.mjs';
import { dialog } from './support/today.mjs';
import { openWindow, screenshotFile } from './support/window.mjs';

const WIDTH = 600;
const HEIGHT = 500;

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

/** Resizes the window so that the page itself is `width` × `height`. */
async function sizePage(driver, width, height) {
  const page = () => driver.executeScript(() => [window.innerWidth, window.innerHeight]);
  const [innerWidth, innerHeight] = await page();
  const outer = await driver.manage().window().getRect();
  await driver.manage().window().setRect({ width: outer.width + width - innerWidth, height: outer.height + height - innerHeight });
  let last;
  await driver.wait(
    async () => {
      last = await page();
      return last[0] === width && last[1] === height;
    },
    WAIT_MS,
    `waiting for a page of ${width} × ${height} (it is ${last})`,
  );
}

/**
 * The names of the controls the user cannot get at: each is brought into view as the
 * page would (unless `scroll` is false), then must lie wholly inside the window with
 * nothing covering its middle.
 */
async function outOfReach(driver, controls, { scroll = true } = {}) {
  const out = [];
  for (const [name, element] of controls) {
    const reached = await driver.executeScript(
      (target, bringIntoView) => {
        if (bringIntoView) target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const box = target.getBoundingClientRect();
        const inside = box.top >= 0 && box.left >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return inside && hit !== null && target.contains(hit);
      },
      element,
      scroll,
    );
    if (!reached) out.push(name);
  }
  return out;
}

/**
 * The screen, for the eye, once the page has drawn two more frames (the driver's own
 * screenshot can miss a scrolled dialog's offset).
 */
async function shot(driver, name) {
  await driver.executeAsyncScript((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  execFileSync('import', ['-window', 'root', join(dirname(screenshotFile), `small-window-${name}.png`)]);
}

test(`${WIDTH} × ${HEIGHT}: the task dialogs and the user menu within reach`, async () => {
  const { driver, db } = window;
  await find(driver, By.css('[data-page="today"]'));
  await sizePage(driver, WIDTH, HEIGHT);

  // The top bar, as it is: every link and the user menu inside the window.
  const bar = await find(driver, By.xpath('//header[.//nav]'));
  const links = [];
  for (const title of ['Today', 'Calendar', 'Goals', 'Projects', 'Clients']) links.push([title, await find(bar, By.xpath(`.//nav//a[normalize-space()='${title}']`))]);
  const trigger = await find(bar, byLabel('button', 'Open user menu'));
  assert.deepEqual(await outOfReach(driver, [...links, ['the user menu', trigger]], { scroll: false }), [], 'out of reach in the top bar');
  await trigger.click();
  const settings = await find(driver, By.css('[role="menu"] [role="menuitem"]'));
  assert.deepEqual(await outOfReach(driver, [['Settings', settings]], { scroll: false }), [], 'out of reach in the user menu');
  await shot(driver, 'user-menu');
  await settings.click();
  await find(driver, By.xpath("//h1[normalize-space()='Settings']"));
  assert.deepEqual(await driver.executeScript(() => [window.scrollX, document.documentElement.scrollWidth]), [0, WIDTH]);
  await click(driver, By.xpath("//header//nav//a[normalize-space()='Today']"));
  await find(driver, By.css('[data-page="today"]'));

  // The add dialog: a task added through it.
  await click(driver, byText('button', 'Add Standalone Task'));
  let open = await find(driver, dialog);
  const input = await find(open, By.css('#add-task-title'));
  assert.deepEqual(
    await outOfReach(driver, [
      ['title', await find(open, byText('h2', 'Adding a Standalone Task'))],
      ['close mark', await find(open, byLabel('button', 'Close'))],
      ['Add Task', await find(open, byText('button', 'Add Task'))],
    ]),
    [],
    'out of reach in the add dialog',
  );
  await input.sendKeys('Call the bank');
  await click(open, byText('button', 'Add Task'));
  await gone(driver, dialog);
  await db.waitFor("SELECT COUNT(*) AS v FROM tasks WHERE title = 'Call the bank'", 1);

  // The edit dialog, taller than the window: from the top down and back up.
  await click(driver, By.css('li[aria-label="Call the bank"]'));
  open = await find(driver, dialog);
  await shot(driver, 'task-dialog');
  const controls = [
    ['title', await find(open, byText('h2', 'Task Overview'))],
    ['close mark', await find(open, byLabel('button', 'Close'))],
    ['Cancel', await find(open, byText('button', 'Cancel'))],
    ['Save Changes', await find(open, byText('button', 'Save Changes'))],
  ];
  assert.deepEqual(await outOfReach(driver, controls), [], 'out of reach in the edit dialog');
  assert.deepEqual(await outOfReach(driver, controls.toReversed()), [], 'out of reach in the edit dialog, going back up');
  await replaceText(await find(open, By.css('#title')), 'Call the bank at nine');
  await click(open, byText('button', 'Save Changes'));
  await gone(driver, dialog);
  await db.waitFor("SELECT COUNT(*) AS v FROM tasks WHERE title = 'Call the bank at nine'", 1);

  // The close mark works once the dialog was scrolled to its end (after the dialog
  // has given its first field the focus, which brings that field into view).
  await click(driver, By.css('li[aria-label="Call the bank at nine"]'));
  open = await find(driver, dialog);
  await driver.wait(() => driver.executeScript(() => document.activeElement?.id === 'title'), WAIT_MS, 'waiting for the focus on the title');
  await driver.executeScript((target) => target.scrollIntoView({ block: 'nearest' }), await find(open, byText('button', 'Cancel')));
  await shot(driver, 'task-dialog-end');
  await click(open, byLabel('button', 'Close'));
  await gone(driver, dialog);
});
