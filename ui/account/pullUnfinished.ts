// What the interface says about a pull after sign-in that did not complete,
// and the run at start of a pull still owed (once per page load; its state
// outlives the pages that show it).
import { useSyncExternalStore } from 'react';
import { queryClient } from '../data/queryClient';
import { finishOwedPull, isPullOwed } from './sync';

export function pullUnfinishedText(message: string): string {
  return `Not all of your data could be fetched from the cloud (${message}). It is fetched again the next time Vantrel starts.`;
}

export type OwedPullState = { kind: 'idle' } | { kind: 'running' } | { kind: 'failed'; message: string };

let state: OwedPullState = { kind: 'idle' };
let started = false;
const listeners = new Set<() => void>();

function set(next: OwedPullState): void {
  state = next;
  for (const listener of listeners) listener();
}

/** Starts, once per page load, the pull that `userId`'s sign-in still owes, if any. */
export function startOwedPull(userId: string): void {
  if (started || !isPullOwed(userId)) return;
  started = true;
  set({ kind: 'running' });
  void finishOwedPull(userId).then((outcome) => {
    set(outcome === null || outcome === 'none' ? { kind: 'idle' } : { kind: 'failed', message: outcome });
    // Pages show the rows it brought, all or some.
    if (outcome !== 'none') void queryClient.invalidateQueries();
  });
}

export function dismissOwedPull(): void {
  if (state.kind === 'failed') set({ kind: 'idle' });
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useOwedPull(): OwedPullState {
  return useSyncExternalStore(subscribe, () => state);
}
