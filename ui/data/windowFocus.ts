// When the query cache counts the window as focused again. The cache's own listener
// hears only `visibilitychange`; a desktop window stays visible while the user works
// in another program (the assistant beside it) and comes back, so what changed in the
// file meanwhile would show only on the next page change. This listener hears the
// window taking the focus back too.
import type { focusManager } from '@tanstack/react-query';

type FocusSetup = Parameters<typeof focusManager.setEventListener>[0];

/**
 * Tells the cache to look again whenever the page becomes visible or the window takes
 * the focus. The cache then reads its state anew (the page's visibility), so a window
 * that lost the focus but stays visible still counts as focused: reads keep retrying,
 * and only a hidden page pauses them, as before.
 */
export const windowFocusEvents: FocusSetup = (lookAgain) => {
  if (typeof window === 'undefined') return undefined;
  const listener = () => lookAgain();
  window.addEventListener('visibilitychange', listener, false);
  window.addEventListener('focus', listener, false);
  return () => {
    window.removeEventListener('visibilitychange', listener);
    window.removeEventListener('focus', listener);
  };
};
