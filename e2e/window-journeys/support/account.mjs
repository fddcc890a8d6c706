// Signing in from the settings page, as a user does.
import { By, click, documentStart, find, loadedAgain, typeInto } from './page.mjs';

/**
 * Signs in from the settings page's local-only notice and waits until the interface has
 * started afresh at the Today page. The sign-in ends by loading the page again, and the
 * old page may show Today for a moment before that load: it is waited for.
 */
export async function signInFromSettings(driver, email, password) {
  await driver.get(new URL('/settings', await driver.getCurrentUrl()).href);
  await click(driver, By.css('[data-local-only] button'));
  await typeInto(driver, 'Email', email);
  await typeInto(driver, 'Password', password);
  const before = await documentStart(driver);
  await click(driver, By.css('form button[type="submit"]'));
  await loadedAgain(driver, before);
  await find(driver, By.css('[data-page="today"]'));
}
