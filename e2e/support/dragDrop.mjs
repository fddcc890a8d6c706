// The end of a drop on the planning lists, for tests that type or move the focus
// while a drop ends.

/**
 * Holds the page's animations (the drag library's settle animation among them) until
 * `release()`, so that whatever waits for them comes after the steps taken meanwhile.
 */
export async function holdAnimations(context, page) {
  const session = await context.newCDPSession(page);
  await session.send('Animation.enable');
  await session.send('Animation.setPlaybackRate', { playbackRate: 0 });
  return {
    async release() {
      await session.send('Animation.setPlaybackRate', { playbackRate: 1 });
      await session.detach();
    },
  };
}

/**
 * Waits until no drop is settling (no item marked as dropping, no placeholder left),
 * then two animation frames, so that work a settled drop queues for the next frame
 * has run too.
 */
export async function dropOver(page) {
  await page.waitForFunction(() => !document.querySelector('[data-dnd-dropping], [data-dnd-placeholder]'));
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/** What has the focus: its id, else its aria-label (a row's title), else its tag name. */
export const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    return element?.id || element?.getAttribute('aria-label') || element?.tagName;
  });
