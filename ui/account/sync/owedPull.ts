// The mark of a pull that has not completed: set for the signed-in account
// before the pull after its sign-in starts, removed once a pull has completed.
// It is kept with the sign-in, in the page's storage, so that an interface
// started afresh (after a reload, a close or a crash) pulls again while the
// same account is signed in.

const KEY_PREFIX = 'vantrel-pull-owed:';

const storage = () => globalThis.localStorage as Storage | undefined;

export function markPullOwed(userId: string): void {
  storage()?.setItem(KEY_PREFIX + userId, '1');
}

export function isPullOwed(userId: string): boolean {
  const kept = storage();
  return kept !== undefined && kept.getItem(KEY_PREFIX + userId) !== null;
}

export function clearPullOwed(userId: string): void {
  storage()?.removeItem(KEY_PREFIX + userId);
}
