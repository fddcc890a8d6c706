import { describe, expect, it } from 'vitest';
import { listState, readsTogether, type ListRead } from './listState';

const read = (over: Partial<ListRead>): ListRead => ({ isError: false, isLoading: false, failureCount: 0, error: null, ...over });

describe('listState', () => {
  it.each([
    ['answered', read({}), false, 'shown'],
    ['first attempt running', read({ isLoading: true }), false, 'loading'],
    ['first attempt running, quietly', read({ isLoading: true }), true, 'shown'],
    ['tried again after a failed attempt', read({ isLoading: true, failureCount: 1 }), false, 'loading'],
    ['tried again after a failed attempt, quietly', read({ isLoading: true, failureCount: 2 }), true, 'loading'],
    ['failed', read({ isError: true, failureCount: 4, error: 'x' }), true, 'failed'],
    ['failed, read again after it (focus, navigation)', read({ isError: true, isLoading: false, failureCount: 1, error: 'x' }), false, 'failed'],
  ] as const)('%s', (_, state, quiet, shows) => {
    expect(listState(state, quiet)).toBe(shows);
  });

  it('several reads: the first failure, else loading while any is', () => {
    const failure = new Error('Failed to fetch goals.');
    expect(readsTogether(read({ isLoading: true }), read({ isError: true, error: failure }), read({ isError: true, error: 'later' }))).toEqual({
      isError: true,
      isLoading: true,
      failureCount: 0,
      error: failure,
    });
    expect(listState(readsTogether(read({}), read({ isLoading: true, failureCount: 1 })), true)).toBe('loading');
    expect(listState(readsTogether(read({}), read({})), true)).toBe('shown');
  });
});
