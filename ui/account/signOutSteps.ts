// The desktop log-out's steps apart from the page: push what waits, count what
// is left, and decide whether the user must be asked (again) before the local
// data is cleared. Entries the tool server writes at any moment are pushed or
// shown; none is cleared without the user having seen its count.
import { countPendingOutbox } from '../data/outbox';
import { OtherAccountDataError, pendingSnapshot, pushToSupabase, unseenPending, type PendingSnapshot } from './sync';

export interface SignOutCheck {
  /** The pending entries must be shown and confirmed before clearing. */
  ask: boolean;
  /** What the clear may remove: the count shown, and the last entry then. */
  seen: PendingSnapshot;
}

/** Pushes the pending entries (when the data is this account's) and counts those left. */
async function pushAndCount(userId: string): Promise<PendingSnapshot> {
  if ((await countPendingOutbox()) > 0) {
    try {
      await pushToSupabase(userId);
    } catch (failure) {
      // Another account's data is not pushed here; its count is shown all the same.
      if (!(failure instanceof OtherAccountDataError)) throw failure;
    }
  }
  return pendingSnapshot();
}

/**
 * Run when the log-out starts (`seen` null) and again just before clearing,
 * after the user confirmed `seen`. Entries written since are pushed first
 * (unless `canPush` is false: the account is signed out already); the user is
 * asked again when any entry left pending has not been shown.
 */
export async function checkBeforeClear(userId: string, seen: PendingSnapshot | null, canPush = true): Promise<SignOutCheck> {
  if (seen && (await unseenPending(seen)) === 0) return { ask: false, seen };
  const now = canPush ? await pushAndCount(userId) : await pendingSnapshot();
  if (now.count === 0) return { ask: false, seen: now };
  // What is left after the push: when every new entry went out, the rest is what the user saw.
  const shownBefore = seen !== null && (await unseenPending(seen)) === 0;
  return { ask: !shownBefore, seen: now };
}
