// The desktop log-out's steps apart from the page: push what waits, count what
// is left, and decide whether the user must be asked (again) before the local
// data is cleared. Entries the tool server writes at any moment are pushed or
// shown; none is cleared without the user having seen its count. Another
// account's data (an account signed in over it) is neither pushed nor cleared.
import { countPendingOutbox } from '../data/outbox';
import { getDataOwner, OtherAccountDataError, pendingSnapshot, pushToSupabase, unseenPending, type PendingSnapshot } from './sync';

export type SignOutCheck =
  /** The pending entries must be shown and confirmed before clearing. */
  | { ask: true; seen: PendingSnapshot }
  /** What the clear may remove: the count shown, and the last entry then; null: nothing is cleared. */
  | { ask: false; seen: PendingSnapshot | null };

/** Keeps the data on this computer: it is another account's. */
const KEEP: SignOutCheck = { ask: false, seen: null };

async function isOtherAccountsData(userId: string): Promise<boolean> {
  const owner = await getDataOwner();
  return owner !== null && owner.userId !== userId;
}

/** Pushes the pending entries and counts those left; null when the data turns out to be another account's. */
async function pushAndCount(userId: string): Promise<PendingSnapshot | null> {
  if ((await countPendingOutbox()) > 0) {
    try {
      await pushToSupabase(userId);
    } catch (failure) {
      if (failure instanceof OtherAccountDataError) return null;
      throw failure;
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
  if (await isOtherAccountsData(userId)) return KEEP;
  if (seen && (await unseenPending(seen)) === 0) return { ask: false, seen };
  const now = canPush ? await pushAndCount(userId) : await pendingSnapshot();
  if (!now) return KEEP;
  if (now.count === 0) return { ask: false, seen: now };
  // What is left after the push: when every new entry went out, the rest is what the user saw.
  const shownBefore = seen !== null && (await unseenPending(seen)) === 0;
  return shownBefore ? { ask: false, seen: now } : { ask: true, seen: now };
}
