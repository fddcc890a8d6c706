import { isDesktopApp } from '../data';

let started = false;

/**
 * Starts the update check once per page load, inside the desktop program only;
 * the browser never loads the update code. The interface does not wait for it,
 * and a failure is left to the console.
 */
export function startUpdateCheck(): void {
  if (started || !isDesktopApp()) return;
  started = true;
  void import('./update/checkForUpdates').then(({ checkForUpdates }) => checkForUpdates());
}
