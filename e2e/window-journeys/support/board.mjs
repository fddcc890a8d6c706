// The review board's cards moved by keyboard, and the wait for a drop to settle.
import { By, find, Key, WAIT_MS } from './page.mjs';

/** Waits until no drop is settling (no card marked dropping, no placeholder) and two animation frames have passed. */
export async function dropSettled(driver) {
  await driver.wait(
    () =>
      driver.executeAsyncScript((done) => {
        const busy = () => Boolean(document.querySelector('[data-dnd-dropping], [data-dnd-placeholder]'));
        if (busy()) return done(false);
        requestAnimationFrame(() => requestAnimationFrame(() => done(!busy())));
      }),
    WAIT_MS,
    'waiting for the drop to settle',
  );
}

/**
 * Picks the card `id` up with Space in the column `from`, moves it with `arrow` until it
 * shows in the column `to`, and drops it with Space; the drop may still be settling.
 */
export async function keyboardMove(driver, id, { from, to, arrow }) {
  const card = await find(driver, By.css(`[data-column="${from}"] [data-task-id="${id}"]`));
  await driver.executeScript((element) => element.focus(), card);
  await driver.actions().sendKeys(Key.SPACE).perform();
  await driver.actions().sendKeys(arrow).perform();
  await find(driver, By.css(`[data-column="${to}"] [data-task-id="${id}"]`));
  await driver.actions().sendKeys(Key.SPACE).perform();
}

export const TO_TOMORROW = { from: 'today', to: 'tomorrow', arrow: Key.ARROW_RIGHT };
export const BACK_TO_TODAY = { from: 'tomorrow', to: 'today', arrow: Key.ARROW_LEFT };
