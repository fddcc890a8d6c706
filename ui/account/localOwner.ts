// What the sign-in and sign-up pages do about the local data's owner in the
// desktop program: the first account takes over data without an owner; when
// the data is another account's, the new account is signed out here again and
// the user chooses how to go on. When whose data this is cannot be told (the
// owner or the signed-in user cannot be read), the sign-in does not go on.
import { backendClient } from '../data/backendClient';
import { endSignIn } from './endSignIn';
import { claimDataOwner, pendingSnapshot, type Account, type DataOwner, type PendingSnapshot } from './sync';

export interface OtherAccountData {
  owner: DataOwner;
  /** The owner's pending entries when the user was told. */
  seen: PendingSnapshot;
}

/** Shown when the sign-in stops because whose data this is could not be told. */
export const OWNER_UNKNOWN_TEXT = 'Could not check whose data is on this computer, so the sign-in did not go on. Try again.';

/** Null when the local data is (now) `account`'s own; otherwise whose it is. */
export async function otherAccountData(account: Account): Promise<OtherAccountData | null> {
  const owner = await claimDataOwner(account);
  if (owner.userId === account.id) return null;
  return { owner, seen: await pendingSnapshot() };
}

/** Ends the sign-in on this computer only (the account's other devices stay signed in), with or without the backend. */
export async function signOutHere(): Promise<void> {
  await endSignIn('local');
}

/** Whether the client holds a sign-in here; when that cannot be read, it may. */
async function holdsSignIn(): Promise<boolean> {
  try {
    const { data, error } = await backendClient.auth.getSession();
    return error !== null || data.session !== null;
  } catch {
    return true;
  }
}

export type OwnerCheck =
  /** The data is the account's own (taken over when it had no owner): go on. */
  | { kind: 'own' }
  /** Nobody is signed in (a sign-up the backend has yet to confirm): nothing to check. */
  | { kind: 'none' }
  /** Another account's data: the account is signed out here and the user chooses. */
  | { kind: 'other'; found: OtherAccountData }
  /** Whose data this is could not be told: the account is signed out here. */
  | { kind: 'unknown' };

/**
 * Run after a sign-in or sign-up in the desktop program with the user read
 * then (null when it could not be read). Unless the data is the account's own,
 * the account is signed out on this computer again.
 */
export async function checkOwnerAfterSignIn(user: Account | null): Promise<OwnerCheck> {
  if (!user) {
    if (!(await holdsSignIn())) return { kind: 'none' };
    console.error('[account] The signed-in user could not be read; the sign-in does not go on');
    await signOutHere();
    return { kind: 'unknown' };
  }
  let found: OtherAccountData | null;
  try {
    found = await otherAccountData(user);
  } catch (failure) {
    console.error('[account] Reading the owner of the local data failed; the sign-in does not go on:', failure);
    await signOutHere();
    return { kind: 'unknown' };
  }
  if (!found) return { kind: 'own' };
  await signOutHere();
  return { kind: 'other', found };
}

export function unsyncedText(count: number): string {
  if (count === 0) return 'All of its changes are synced.';
  return count === 1 ? '1 of its changes was never synced.' : `${count} of its changes were never synced.`;
}

export function changesText(count: number): string {
  return count === 1 ? '1 unsynced change' : `${count} unsynced changes`;
}
