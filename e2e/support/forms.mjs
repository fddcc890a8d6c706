// Typing into a form that has just turned a submit down.
//
// A form turned down by its rules moves the focus to its first field in error at
// once, and once more on a zero-delay timer. A fill focuses its field and then types
// in a second step: when that timer runs in between, the text goes into the field in
// error instead. A field before the one being filled can be in error still when a rule
// across fields puts its message there (a new password equal to the current one), so
// the text lands in the wrong field. Timers of equal delay run in the order they were
// started, so a zero-delay timer started after the turned-down submit has been seen
// runs after the form's own.

/** Resolves once the zero-delay timers the page has started so far have run. */
export const pendingTimersRun = (page) => page.evaluate(() => new Promise((done) => setTimeout(done)));

/** Fills the fields (selector to text) in order, after the form's pending focus move. */
export async function fillFields(page, fields) {
  await pendingTimersRun(page);
  for (const [selector, text] of Object.entries(fields)) await page.fill(selector, text);
}
