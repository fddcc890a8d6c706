// @vitest-environment jsdom
// The interface's query cache and the window's focus: a stale entry is read again when
// the window takes the focus back, as when the page becomes visible again; a window
// that lost the focus but stays visible keeps retrying a failing read.
import { QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { queryClient } from './queryClient';
import type { DayTasksResult } from './taskKeys';
import { taskKeys } from './taskKeys';

const DAY = '2026-03-30';
let stopWatching: () => void = () => {};

/** A page watching the day's tasks through the interface's cache, with `read` as the read. */
function watch(read: () => Promise<DayTasksResult>) {
  const observer = new QueryObserver(queryClient, { queryKey: taskKeys.day(DAY), queryFn: read });
  stopWatching = observer.subscribe(() => {});
  return observer;
}

const settled = () => vi.waitFor(() => expect(queryClient.isFetching()).toBe(0));

beforeEach(() => {
  queryClient.mount();
});
afterEach(() => {
  stopWatching();
  queryClient.unmount();
  queryClient.clear();
  vi.useRealTimers();
});

describe('the window regaining the focus', () => {
  it.each([
    ['the window takes the focus', () => window.dispatchEvent(new FocusEvent('focus'))],
    ['the page becomes visible', () => document.dispatchEvent(new Event('visibilitychange', { bubbles: true }))],
  ])('%s: the stale day is read again', async (_, comeBack) => {
    const read = vi.fn(async (): Promise<DayTasksResult> => ({ data: [] }));
    watch(read);
    await settled();
    expect(read).toHaveBeenCalledTimes(1);

    window.dispatchEvent(new FocusEvent('blur'));
    comeBack();
    await settled();
    expect(read).toHaveBeenCalledTimes(2);
  });

  it('a failing read retries while the window is blurred but visible', async () => {
    vi.useFakeTimers();
    let calls = 0;
    const read = vi.fn(async (): Promise<DayTasksResult> => {
      calls += 1;
      if (calls < 3) throw new Error('database is locked');
      return { data: [] };
    });
    const observer = watch(read);
    await vi.advanceTimersByTimeAsync(0);
    window.dispatchEvent(new FocusEvent('blur'));
    // Retries after 1 s and 2 s.
    await vi.advanceTimersByTimeAsync(1000);
    await vi.advanceTimersByTimeAsync(2000);
    expect(read).toHaveBeenCalledTimes(3);
    expect(observer.getCurrentResult().status).toBe('success');
  });
});
