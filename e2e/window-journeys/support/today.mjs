// Adding tasks on the Today page through its add dialog.
import { By, byText, click, find, gone, Key } from './page.mjs';

export const dialog = By.css('[role="dialog"]');

/** Adds a task titled `title`, with the tag `tag` picked when given, and waits for the dialog to close. */
export async function addTask(driver, title, tag) {
  await click(driver, byText('button', 'Add Standalone Task'));
  const add = await find(driver, dialog);
  const input = await find(add, By.css('#add-task-title'));
  await input.sendKeys(title);
  if (tag !== undefined) await click(add, By.xpath(`.//*[@role='group'][@aria-label='Tags']//button[normalize-space()='${tag}']`));
  await input.sendKeys(Key.ENTER);
  await gone(driver, dialog);
}
