// Changes that a page showed as done at once but that could not be stored (the
// database refused or stayed locked). The page puts the change back itself; this
// only counts them, so that the notice can tell the user, wherever they are by then.
import { useSyncExternalStore } from 'react';

let told = 0;
const listeners = new Set<() => void>();

function changed() {
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** A change shown as done was not stored. */
export function tellUnsaved(): void {
  told += 1;
  changed();
}

/** The user has read the notice. */
export function dismissUnsaved(): void {
  told = 0;
  changed();
}

/** How many unsaved changes have been told since the notice was last dismissed. */
export function useUnsavedCount(): number {
  return useSyncExternalStore(subscribe, () => told);
}
