// Finding and working controls of the page through WebDriver, by what the user sees:
// labels, names and texts. Every wait has a deadline.
import { By, Key, error, until } from 'selenium-webdriver';

export const WAIT_MS = 20_000;

const quoted = (text) => (text.includes("'") ? `concat('${text.split("'").join(`',"'",'`)}')` : `'${text}'`);

/** An element of `tag` whose whole visible text is `text`. */
export const byText = (tag, text) => By.xpath(`.//${tag}[normalize-space()=${quoted(text)}]`);
export const byLabel = (tag, label) => By.css(`${tag}[aria-label="${label}"]`);

/**
 * What `scope.findElements(locator)` finds, or null when a found element left the page
 * before the driver could hand it over (WebKitWebDriver then answers "stale element"
 * for the whole search): the page is changing, and the next look tells.
 */
async function lookFor(scope, locator) {
  try {
    return await scope.findElements(locator);
  } catch (failure) {
    if (failure instanceof error.StaleElementReferenceError) return null;
    throw failure;
  }
}

/** The element `locator` finds inside `scope` (the page when it is the driver), once it is there. */
export async function find(scope, locator) {
  const driver = scope.getDriver ? scope.getDriver() : scope;
  return driver.wait(async () => (await lookFor(scope, locator))?.[0] ?? null, WAIT_MS, `waiting for ${locator}`);
}

/** Waits until nothing inside `scope` matches `locator`. */
export async function gone(scope, locator) {
  const driver = scope.getDriver ? scope.getDriver() : scope;
  await driver.wait(async () => (await lookFor(scope, locator))?.length === 0, WAIT_MS, `waiting for ${locator} to go`);
}

/**
 * Resolves once the element's box is the same two animation frames apart. WebDriver
 * clicks at the point where the element is when the click is asked for: a row still
 * sliding into its new place after a reorder may have moved off that point before the
 * button is released, and the release then lands on whatever is there.
 */
async function stopsMoving(element) {
  const settled = (target, done) => {
    const box = () => JSON.stringify(target.getBoundingClientRect());
    const before = box();
    requestAnimationFrame(() => requestAnimationFrame(() => done(box() === before)));
  };
  await element.getDriver().wait(() => element.getDriver().executeAsyncScript(settled, element), WAIT_MS, 'waiting for the element to stop moving');
}

/** Clicks what `locator` finds once it is enabled and in its place. */
export async function click(scope, locator) {
  const element = await find(scope, locator);
  await element.getDriver().wait(until.elementIsEnabled(element), WAIT_MS);
  await stopsMoving(element);
  await element.click();
  return element;
}

/** The control a <label> with this text names, inside `scope`. */
export async function field(scope, label) {
  const text = await find(scope, byText('label', label));
  const id = await text.getAttribute('for');
  return find(scope, By.css(`[id="${id}"]`));
}

/** Replaces what the labelled field holds by typing, as a user would. */
export async function typeInto(scope, label, value) {
  const input = await field(scope, label);
  await replaceText(input, value);
  return input;
}

/** Selects what `input` holds and types `value` over it. */
export async function replaceText(input, value) {
  await input.click();
  await input.getDriver().executeScript((element) => element.select(), input);
  await input.sendKeys(Key.BACK_SPACE);
  await input.sendKeys(value);
}

/** When the page's document began: another value after the page was loaded again. */
export const documentStart = (driver) => driver.executeScript(() => performance.timeOrigin);

/** Waits until the page is a document begun after `before` (a load that may still be under way is waited for). */
export async function loadedAgain(driver, before) {
  const started = () => documentStart(driver).then((now) => now !== before, () => false);
  await driver.wait(started, WAIT_MS, 'waiting for the page to load again');
}

/** Opens a page from the top bar; the page's router moves there in the same document, without loading the page again. */
export async function go(driver, path) {
  const before = await documentStart(driver);
  await click(driver, By.css(`nav a[href="${path}"]`));
  await driver.wait(async () => new URL(await driver.getCurrentUrl()).pathname === path, WAIT_MS);
  if ((await documentStart(driver)) !== before) throw new Error(`opening ${path} loaded the whole page again`);
}

/** Picks an option of a labelled select field. */
export async function choose(scope, label, option) {
  await (await field(scope, label)).click();
  await click(scope.getDriver ? scope.getDriver() : scope, By.xpath(`//*[@role='listbox']//*[@role='option'][normalize-space()=${quoted(option)}]`));
}
export { By, Key };
