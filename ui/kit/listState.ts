// Which of its states a list shows for the read behind it.

/** The parts of a read's state (as the query cache reports it) that decide what a list shows. */
export interface ListRead {
  isError: boolean;
  isLoading: boolean;
  /** Failed attempts of the read in progress (the cache tries a failing read again). */
  failureCount: number;
  error: unknown;
}

/** `failed`: the read's failure; `loading`: its placeholder; `shown`: its records, or its empty state. */
export type ListState = 'failed' | 'loading' | 'shown';

/**
 * What a list shows. Once its read has failed, the failure, also over records an
 * earlier read left (they may no longer be what is stored), until a read succeeds.
 * While the read runs, its placeholder. With `quietFirstAttempt` (a local read, which
 * answers at once) the list is shown at once during the read's first attempt, and its
 * placeholder only once an attempt has failed and the read is being tried again: a
 * read on its way to a failure is never shown as an empty list.
 */
export function listState(read: ListRead, quietFirstAttempt = false): ListState {
  if (read.isError) return 'failed';
  if (read.isLoading && !(quietFirstAttempt && read.failureCount === 0)) return 'loading';
  return 'shown';
}

/** The state of several reads shown together: the first failure, else loading while any is. */
export function readsTogether(...reads: ListRead[]): ListRead {
  return {
    isError: reads.some((read) => read.isError),
    isLoading: reads.some((read) => read.isLoading),
    failureCount: Math.max(0, ...reads.map((read) => read.failureCount)),
    error: reads.find((read) => read.isError)?.error ?? null,
  };
}
