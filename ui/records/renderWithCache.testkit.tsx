// Test helpers: a records component inside a fresh query cache and the holder of the
// pages' edit dialogs, as the shell draws it, and the clock steps.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import { HeldDialogs } from '../kit/HeldDialogs';

export function renderWithCache(ui: ReactNode, queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } })) {
  return { queryClient, ...render(shown(ui, queryClient)) };
}

/** `ui` as `renderWithCache` draws it: for a `rerender` with the same cache. */
export function shown(ui: ReactNode, queryClient: QueryClient) {
  return (
    <QueryClientProvider client={queryClient}>
      <HeldDialogs>{ui}</HeldDialogs>
    </QueryClientProvider>
  );
}

/** Under fake timers: runs what is due now, and the promises it settles. */
export const flush = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

/** Under fake timers: moves the clock on by `ms`. */
export const advance = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
